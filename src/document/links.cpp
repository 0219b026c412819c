#include <utility>

#include "document/percent_encoding.h"
#include "export/exporter.h"
#include "support/host_memory.h"

namespace qd {

void PDFExporter::ReadDocumentBase() {
    std::u16string text = HostMemory().ReadText(Settings().documentBase).value_or(u"");
    links_.base = ParseUri(text, UriRole::Base);
}

void PDFExporter::WriteCatalogBase() {
    if (links_.base.IsWebAddress()) {
        WriteDictEntryBegin(Name::URI);
        WriteNameKey(Name::Base);
        WriteConvertedString(ComposeUri(links_.base));
        WriteDictEnd();
    }
}

void PDFExporter::BeginLink(LinkType type, std::u16string_view target, std::u16string_view description) {
    std::optional<LinkTarget> resolved;
    if (type == LinkType::Internal) {
        resolved = {.action = LinkAction::Bookmark, .text = std::u16string(target)};
    } else if (type == LinkType::External) {
        resolved = MakeExternalTarget(target, links_.base);
    }
    links_.insideLink = true;
    links_.open.reset();
    // PDF/A forbids Launch actions.
    if (resolved && !(resolved->action == LinkAction::Launch && conformance_.IsPDFA())) {
        links_.open = {.target = std::move(*resolved), .description = std::u16string(description)};
    }
}

void PDFExporter::ExtendLinkArea(const TwipRect& box, const StructPosition& position) {
    PDFStructElem* element = std::exchange(links_.runElement, nullptr);
    if (!links_.open || box.right <= 0 || box.Width() <= 0) {
        return;
    }
    PageRecord& page = *pages_.current;
    LinkRecord& link = page.links.emplace_back(*links_.open);
    link.area = page.FlipRect(box);
    if (IsTagged()) {
        StructTree& tree = *structure_.tree;
        link.annotation = ReserveObjectNumber();
        // Text inside a Form XObject has no marked content, and so has no element yet.
        link.structParent =
            tree.AddAnnotation(element != nullptr ? *element : tree.AddLink(position), link.annotation, position);
    }
}

void PDFExporter::EndLink() {
    links_.insideLink = false;
    links_.open.reset();
}

void PDFExporter::WriteConvertedString(std::u16string_view uri) {
    WriteLiteralString(ToUriString(uri));
}

}  // namespace qd
