#include "render/image_objects.h"

#include <utility>

#include "render/jpeg.h"
#include "render/jpeg_decoder.h"
#include "render/png_decoder.h"

namespace qd {
namespace {

// For each of the four inks, 1 becomes 0 and 0 becomes 1.
constexpr std::string_view kInvertedDecode = "1 0 1 0 1 0 1 0";

// Ends the dictionary with the length, and the object with the stream.
void EndXObject(PDFExporter& pdf, Bytes stream) {
    pdf.WriteIntEntryLn(Name::Length, std::ssize(stream));
    pdf.EndStreamObject(stream);
}

// Empty when no device colour space has that many components.
std::string_view ColorSpaceOf(const ImageFormat& format) {
    switch (format.components) {
        case kGrayComponents:
            return "/DeviceGray";
        case kRgbComponents:
            return "/DeviceRGB";
        case kCmykComponents:
            return "/DeviceCMYK";
        default:
            return {};
    }
}

ObjectNumber BeginImage(PDFExporter& pdf, const ImageFormat& format) {
    const ObjectNumber object = BeginXObject(pdf, Name::Image);
    pdf.WriteIntEntryLn(Name::Width, format.width);
    pdf.WriteIntEntryLn(Name::Height, format.height);
    pdf.WriteTextEntry(Name::ColorSpace, ColorSpaceOf(format));
    pdf.WriteIntEntryLn(Name::BitsPerComponent, format.bitDepth);
    return object;
}

std::optional<ObjectNumber> WriteJpegImage(PDFExporter& pdf, Bytes jpeg) {
    const std::optional<JpegInfo> info = GetJPEGInfo(jpeg);
    if (!info || ColorSpaceOf(info->format).empty()) {
        return std::nullopt;
    }
    const ObjectNumber object = BeginImage(pdf, info->format);
    if (info->format.components == kCmykComponents && info->hasAdobeMarker) {
        // Such files hold their inks inverted.
        pdf.WriteKey("Decode");
        pdf.WriteArrayOpen();
        pdf.WriteString(kInvertedDecode);
        pdf.WriteArrayEnd();
    }
    pdf.WriteNameEntry(Name::Filter, Name::DCTDecode);
    EndXObject(pdf, jpeg);
    return object;
}

ObjectNumber WriteRawImage(PDFExporter& pdf, const Pixels& pixels) {
    const ObjectNumber object = BeginImage(pdf, pixels.format);
    const std::optional<Bytes> deflated = pdf.CompressToBuffer(pixels.rows);
    if (deflated) {
        pdf.WriteNameEntry(Name::Filter, Name::FlateDecode);
    }
    EndXObject(pdf, deflated.value_or(pixels.rows));
    return object;
}

std::optional<ObjectNumber> WritePngImageAsJpeg(PDFExporter& pdf, const Pixels& pixels, int quality) {
    const std::optional<std::vector<uint8_t>> jpeg = EncodeJPEG(pixels, quality);
    return jpeg ? WriteJpegImage(pdf, *jpeg) : std::nullopt;
}

// Raw, or as a JPEG at the quality that the element asks for.
ObjectNumber WriteDecodedImage(PDFExporter& pdf, const Pixels& pixels, std::optional<int> quality) {
    const std::optional<ObjectNumber> asJpeg = quality ? WritePngImageAsJpeg(pdf, pixels, *quality) : std::nullopt;
    return asJpeg ? *asJpeg : WriteRawImage(pdf, pixels);
}

std::optional<ObjectNumber> WritePngImage(PDFExporter& pdf, Bytes png, std::optional<int> quality,
                                          const Conformance& conformance) {
    std::optional<Pixels> pixels = DecodePNG(png);
    if (!pixels) {
        return std::nullopt;
    }
    if (!conformance.AllowsSixteenBitSamples()) {
        pixels->ReduceToEightBits();
    }
    return WriteDecodedImage(pdf, *pixels, quality);
}

// The output intent of an archive is RGB, and no device CMYK may stand beside it: such a picture is written as RGB.
// Every other file passes through as it is, once libjpeg has read its header: readers make what they can of one that
// it cannot read, which differs from reader to reader, and is often nothing.
std::optional<ObjectNumber> WriteJpegFile(PDFExporter& pdf, Bytes jpeg, std::optional<int> quality,
                                          const Conformance& conformance) {
    const std::optional<JpegInfo> info = GetJPEGInfo(jpeg);
    if (info && info->format.components == kCmykComponents && conformance.IsPDFA()) {
        const std::optional<Pixels> pixels = DecodeCmykJPEG(jpeg, info->hasAdobeMarker);
        return pixels ? std::optional(WriteDecodedImage(pdf, *pixels, quality)) : std::nullopt;
    }
    return info && HasReadableJpegHeader(jpeg) ? WriteJpegImage(pdf, jpeg) : std::nullopt;
}

ObjectNumber WriteEmptyForm(PDFExporter& pdf) {
    const ObjectNumber object = BeginXObject(pdf, Name::Form);
    pdf.WriteRect(Name::BBox, 0, 0, 1, 1);
    pdf.WriteKey(Name::Resources);
    pdf.WriteDictBegin(false);
    pdf.WriteDictEnd();
    EndXObject(pdf, {});
    return object;
}

}  // namespace

ObjectNumber BeginXObject(PDFExporter& pdf, Name subtype) {
    const ObjectNumber object = pdf.BeginDictObject();
    pdf.WriteType(Name::XObject);
    pdf.WriteSubtype(subtype);
    return object;
}

void WriteImageObject(PDFExporter& pdf, ImageRecord& image, const Conformance& conformance) {
    PictureSource source = std::exchange(image.source, {});
    std::optional<ObjectNumber> object;
    if (image.kind != ImageKind::Emf) {
        const UnfilledBytes file = source.TakeFile();
        object = image.kind == ImageKind::Png ? WritePngImage(pdf, file, image.quality, conformance)
                                              : WriteJpegFile(pdf, file, image.quality, conformance);
    }
    image.blank = !object;
    image.object = object ? *object : WriteEmptyForm(pdf);
}

void WritePlaceholderImage(PDFExporter& pdf) {
    BeginXObject(pdf, Name::Form);
    pdf.WriteIntEntryLn(Name::Width, 100);
    pdf.WriteIntEntryLn(Name::Height, 100);
    EndXObject(pdf, AsBytes("0 0 m 0 0 100 100 re 0 0 0 rg 1 w S"));
}

}  // namespace qd
