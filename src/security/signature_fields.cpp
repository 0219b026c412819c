#include <set>
#include <unordered_set>

#include "export/exporter.h"
#include "security/signature_widget.h"
#include "support/text.h"

namespace qd {
namespace {

// Gives each signature field a name that no other has: readers take widgets of one name for one field.
class FieldNames {
public:
    // The name itself if it is free, else the name with "_" and a number. No name gives a bare number.
    std::u16string Take(const std::u16string& name) {
        std::u16string candidate = name;
        while (candidate.empty() || !taken_.insert(candidate).second) {
            candidate = (name.empty() ? name : name + u'_') + Widen(IntToText(counter_++));
        }
        return candidate;
    }

private:
    std::unordered_set<std::u16string> taken_;
    uint32_t counter_ = 0;
};

void WriteMatrixLine(const Matrix& m, std::string& out) {
    for (const float value : {m.a, m.b, m.c, m.d, m.e / kTwipsPerPoint, m.f / kTwipsPerPoint}) {
        AppendFloat(out, value);
        out += ' ';
    }
    out += "cm\n";
}

// A raster image is stretched over the field. A form keeps its size and hangs from the top left corner, flipped, since
// its y axis points down.
std::string PaintInField(const std::string& name, ImageKind kind, const TwipRect& bounds) {
    if (kind != ImageKind::Form) {
        return "q " + IntToText(bounds.Width() / kTwipsPerPoint) + " 0 0 " +
               IntToText(bounds.Height() / kTwipsPerPoint) + " 0 0 cm " + name + " Do Q\n";
    }
    std::string content = "q\n";
    WriteMatrixLine({.f = static_cast<float>(bounds.Height())}, content);
    WriteMatrixLine({.d = -1}, content);
    return content + name + " Do\nQ\n";
}

}  // namespace

void PDFExporter::BeginSignatureField(const TwipRect& bounds, std::u16string_view name,
                                      std::u16string_view information) {
    SignatureField& field = signatureFields_.records.emplace_back();
    field.bounds = bounds;
    field.pageIndex = pages_.records.size() - 1;
    field.name = name;
    field.information = information;
    if (IsTagged()) {
        field.widget = ReserveObjectNumber();
        field.structParent = structure_.tree->AddSignatureField(field.widget, CurrentPosition());
    }
    signatureFields_.recording = true;
}

void PDFExporter::AddSignatureImage(size_t position) {
    pages_.current->signatureImages.push_back(position);
    signatureFields_.records.back().pictures.push_back(position);
}

void PDFExporter::WriteSignatureWidgets() {
    FieldNames names;
    if (signing_.HasMainSignature()) {
        names.Take(Widen(kMainSignatureName));
        pages_.records.front().widgets.push_back(signing_.mainSignature[0]);
    }
    for (SignatureField& field : signatureFields_.records) {
        field.uniqueName = names.Take(field.name);
        WriteSignatureWidget(field);
    }
}

void PDFExporter::WriteSignatureWidget(SignatureField& field) {
    if (!field.widget) {
        field.widget = ReserveObjectNumber();
    }
    PageRecord& page = pages_.records[field.pageIndex];
    page.widgets.push_back(field.widget);

    std::erase_if(field.pictures, [&](size_t position) { return images_.document[position].blank; });
    if (field.pictures.empty()) {
        WriteWidgetObject(*this, field, page, {});
        return;
    }
    const ObjectNumber pictureLayer = ReserveObjectNumber();
    field.normalAppearance = ReserveObjectNumber();
    WriteWidgetObject(*this, field, page, {});
    WriteSignatureAppearance(field, pictureLayer);
}

// The normal appearance only refers to the layer that shows the pictures.
void PDFExporter::WriteSignatureAppearance(const SignatureField& field, ObjectNumber pictureLayer) {
    const auto writeLayer = [&](ObjectNumber object, std::span<const XObjectResource> xObjects,
                                std::string_view content) {
        const auto resources = [&] {
            WriteString(kAppearanceProcSet);
            WriteNameKey(Name::XObject);
            WriteDictBegin();
            WriteXObjectResources(*this, xObjects);
            WriteDictEnd();
        };
        WriteAppearanceLayer(
            *this, object,
            {field.bounds.Width() / kTwipsPerPoint, field.bounds.Height() / kTwipsPerPoint, resources, content});
    };
    const std::array<XObjectResource, 1> layer = {{{"FRM", pictureLayer}}};
    writeLayer(field.normalAppearance, layer, "/FRM Do");

    // A picture is named after its object, which is unique among the pictures.
    std::vector<XObjectResource> xObjects;
    std::string content;
    std::set<ObjectNumber> named;
    for (const size_t position : field.pictures) {
        const ImageRecord& picture = images_.document[position];
        const std::string name = "FRM" + IntToText(objects_.IndexOf(picture.object));
        // A picture drawn twice in the field is one object, and a key may stand only once in a dictionary.
        if (named.insert(picture.object).second) {
            xObjects.push_back({name, picture.object});
        }
        content += PaintInField("/" + name, picture.kind, field.bounds);
    }
    writeLayer(pictureLayer, xObjects, content);
}

}  // namespace qd
