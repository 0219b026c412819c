#include <cstring>

#include "export/exporter.h"
#include "platform/random.h"
#include "support/errors.h"
#include "support/host_memory.h"
#include "support/text.h"

namespace qd {
namespace {

constexpr std::string_view kHeader14 = "%PDF-1.4";
constexpr std::string_view kHeader17 = "%PDF-1.7";
// Bytes above 127 right after the header tell transfer programs that the file is binary (ISO 32000-1, 7.5.2).
constexpr std::string_view kBinaryComment = "\r%\xE2\xE3\xCF\xD3\r";
// The default graphics state's smoothness tolerance.
constexpr std::string_view kSmoothness = "0.02";

// The keys of an encrypted document derive from the identifier, so two exports in the same millisecond must still
// differ in it: random bytes follow the time.
void MakeFileIdentifier(DocumentSettings& document) {
    constexpr size_t kRandomAt = 32;
    constexpr size_t kRandomSize = 16;
    std::array<uint8_t, 2048> message{};
    const platform::SYSTEMTIME& time = document.exportTime.ToSystemTime();
    std::memcpy(message.data(), &time, sizeof time);
    if (!platform::CryptGenRandom(std::span(message).subspan(kRandomAt, kRandomSize))) {
        ThrowError(Result::Failure);
    }

    // The metadata shows the identifier as a UUID, so it gets the version and variant bits of RFC 4122, 4.4.
    Md5Digest& id = document.fileId;
    id = Md5(message);
    id[6] = (id[6] & 0x0F) | 0x40;
    id[8] = (id[8] & 0x3F) | 0x80;

    std::ranges::copy(id, message.begin() + sizeof time);
    document.seed = Md5(message);
}

std::optional<platform::COLORREF> BackgroundColor(uint32_t code) {
    switch (code) {
        case QD_BACKGROUND_WINDOW:
            return platform::GetSysColor(platform::SystemColor::Window);
        case QD_BACKGROUND_NONE:
        case QD_BACKGROUND_NONE_2:
        case QD_BACKGROUND_NONE_3:
            return std::nullopt;
        default:
            return code & 0xFFFFFF;
    }
}

void ReadPageSetup(const HostExportSettings& settings, DocumentSettings& document) {
    if (settings.pageWidth != 0) {
        document.pageWidth = ClampToInt(settings.pageWidth);
    }
    if (settings.pageHeight != 0) {
        document.pageHeight = ClampToInt(settings.pageHeight);
    }
    document.background = BackgroundColor(settings.background);
}

// The first `count` texts of a host block that holds more than `tooSmall` bytes. Those that it lacks are empty.
std::vector<std::u16string> ReadTexts(HGLOBAL handle, size_t tooSmall, size_t count) {
    GlobalMemoryBlock block(handle, GlobalMemoryBlock::Ownership::Kept);
    ByteReader rest = block.size() > tooSmall ? block.Reader() : ByteReader();
    std::vector<std::u16string> texts;
    while (texts.size() < count) {
        std::optional<std::u16string> text = rest.TerminatedWideText();
        if (text) {
            rest = rest.From((text->size() + 1) * sizeof(char16_t));
        }
        texts.push_back(std::move(text).value_or(u""));
    }
    return texts;
}

}  // namespace

void PDFExporter::Run() {
    Initialize();
    ExportPages();
    Finish();
    HandBack();
}

void PDFExporter::Initialize() {
    if (IsBadReadPointer(host_.settings, sizeof *host_.settings) || Settings().referenceDC == nullptr) {
        ThrowError(Result::Failure);
    }
    MakeFileIdentifier(document_);
    SeedSubsetTags();
    UpdatePDFAMode((Settings().options & QD_OPTION_PDFA) != 0);
    ReadStructureDescription();
    CollectEmbeddedFiles(Settings().attachments);
    ReadPageSetup(Settings(), document_);
    ReadDocumentInfo();
    ReadDocumentBase();
    if (!FetchNextPage()) {
        ThrowError(Result::NoPages);
    }
    OpenOutput();
    PrepareSigning();
    if (!conformance_.IsPDFA()) {
        SetupEncryption();
        ReadDocumentScripts();
    }
    WriteFirstObjects();
    ReserveMainSignature();
    WriteEmbeddedFiles();
}

void PDFExporter::ReadDocumentInfo() {
    enum Slot { Created, Modified, Author, Subject, Creator, Keywords, SlotCount };
    constexpr size_t kEmptyTitleSize = 2;
    constexpr size_t kEmptyInfoSize = 14;

    DocumentInfo& info = document_.info;
    if ((Settings().options & QD_OPTION_TITLE) != 0) {
        info.title = ReadTexts(Settings().title, kEmptyTitleSize, 1).front();
    }
    if ((Settings().options & QD_OPTION_DOCUMENT_INFO) != 0) {
        const std::vector<std::u16string> texts = ReadTexts(Settings().documentInfo, kEmptyInfoSize, SlotCount);
        info.created = DateTime::Parse(texts[Created]);
        info.modified = DateTime::Parse(texts[Modified]);
        info.author = texts[Author];
        info.subject = texts[Subject];
        info.creator = texts[Creator];
        info.keywords = texts[Keywords];
        TabsToCommas(info.keywords);
    }
}

void PDFExporter::OpenOutput() {
    if (host_.file == INVALID_HANDLE_VALUE && IsBadWritePointer(host_.memory, sizeof(void*))) {
        ThrowError(Result::WriteFailed);
    }
    output_.Open(host_.file);
}

void PDFExporter::WriteFirstObjects() {
    WriteString(conformance_.version == PDFVersion::V17 ? kHeader17 : kHeader14);
    WriteString(kBinaryComment);

    objects_.extGState = BeginDictObject();
    WriteType(Name::ExtGState);
    WriteKey("SA");
    WriteBool(false);
    WriteNewline();
    WriteKey("SM");
    WriteString(kSmoothness);
    WriteNewline();
    if (!conformance_.IsPDFA()) {
        WriteKey("TR2");
        WriteNameLine("Default");
    }
    EndDictObject();

    objects_.colorSpace = BeginObject();
    WriteNameLine(Name::DeviceRGB);
    EndObject();
}

void PDFExporter::HandBack() {
    // Probing can fail for want of memory, which must not happen once the host owns the block.
    const bool wantsByteCount = !IsBadWritePointer(host_.byteCount, sizeof *host_.byteCount);
    if (host_.file == INVALID_HANDLE_VALUE) {
        *host_.memory = output_.HandOver();
    }
    if (wantsByteCount) {
        *host_.byteCount = Offset();
    }
}

}  // namespace qd
