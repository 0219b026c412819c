#include "document/accessibility.h"
#include "document/srgb_profile.h"
#include "document/xmp_packet.h"
#include "export/exporter.h"

namespace qd {
namespace {

// PDF/A wants the packet and the information dictionary to say the same (ISO 19005-1, 6.7.3). The one cannot hold
// every character, and the other's dates always have seconds and never more.
void KeepWhatBothCanHold(DocumentInfo& info) {
    for (std::u16string* text : {&info.title, &info.author, &info.subject, &info.creator, &info.keywords}) {
        *text = ToXmlCharacters(*text);
    }
    for (DateTime* date : {&info.created, &info.modified}) {
        if (!date->empty()) {
            *date = DateTime::FromSystemTime(date->ToSystemTime(), DateTime::Precision::Second);
        }
    }
}

uint32_t PartOfPDFA(PDFALevel level) {
    if (level == PDFALevel::None) {
        return 0;
    }
    return level == PDFALevel::A1 ? 1 : 3;
}

}  // namespace

bool PDFExporter::SetCustomXmp(std::u16string_view text) {
    return AppendCustomXmp(metadata_.customXmp, text);
}

void PDFExporter::WriteXmpMetadata() {
    if (!IsTagged() && !conformance_.IsPDFA() && metadata_.customXmp.empty()) {
        return;
    }
    DocumentInfo& info = document_.info;
    if (conformance_.IsPDFA()) {
        KeepWhatBothCanHold(info);
    }
    std::string fileId;
    AppendHex(fileId, document_.fileId);
    const std::string packet = BuildXmpPacket({
        .producer = kProducer,
        .title = info.title,
        .author = info.author,
        .subject = info.subject,
        .creator = info.creator,
        .keywords = info.keywords,
        .createDate = info.created.ToXmpDate(),
        .modifyDate = info.modified.ToXmpDate(),
        .fileId = fileId,
        .pdfaPart = PartOfPDFA(conformance_.level),
        .tagged = IsTagged(),
        .claimsPDFUA = IsTagged() && !LookupNameTable482(document_.language).empty() && !info.title.empty() &&
                       HoldsWhatAccessibilityNeeds(*structure_.tree),
        .customBlocks = metadata_.customXmp,
    });

    metadata_.packet = BeginDictObject();
    WriteType(Name::Metadata);
    WriteSubtype(Name::XML);
    WriteIntEntryLn(Name::Length, std::ssize(packet));
    EndStreamObject(AsBytes(packet));
}

void PDFExporter::WriteIccProfile() {
    if (!conformance_.IsPDFA()) {
        return;
    }
    constexpr int kComponents = 3;
    const Bytes profile = CompressedSrgbProfile();
    metadata_.iccProfile = BeginObject();
    WriteDictBegin(false);
    WriteNameKey(Name::Filter);
    WriteNameKey(Name::FlateDecode);
    WriteIntEntry(Name::Length, std::ssize(profile));
    WriteIntEntry(Name::N, kComponents);
    EndStreamObject(profile);
}

void PDFExporter::WriteOutputIntents() {
    if (!metadata_.iccProfile) {
        return;
    }
    const auto writeEntry = [this](std::string_view key, std::string_view text) {
        WriteNameKey(key);
        WriteStringLine(text);
    };
    WriteArrayBegin(Name::OutputIntents);
    WriteNewline();
    WriteDictBegin();
    WriteType(Name::OutputIntent);
    WriteNameKey(Name::S);
    WriteNameLine("GTS_PDFA1");
    writeEntry(NameText(Name::Info), "sRGB IEC61966-2.1");
    writeEntry("OutputCondition", "");
    writeEntry("OutputConditionIdentifier", "Custom");
    writeEntry("RegistryName", "http://www.color.org");
    WriteRefEntry(Name::DestOutputProfile, metadata_.iccProfile);
    WriteDictEnd();
    WriteArrayEnd();
}

}  // namespace qd
