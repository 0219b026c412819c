// From a request to the record of a font.
#include "export/exporter.h"
#include "fonts/subset_tag.h"
#include "support/errors.h"
#include "support/text.h"

namespace qd {
namespace {

using platform::LOGFONTW;

// Size and scaling stay out of the key, so requests that differ only in these share a FontChoice.
// A negative height sets the em itself, without internal leading, so the font is measured in glyph
// space units.
LOGFONTW KeyOf(const FontRequest& request) {
    LOGFONTW key = {
        .lfHeight = -kGlyphSpaceEm,
        .lfWeight = request.bold ? platform::kBoldWeight : platform::kNormalWeight,
        .lfItalic = request.italic,
    };
    key.SetFaceName(request.family);
    return key;
}

// Whether the platform answers with the face that the key names.
bool HasFace(HDC context, const LOGFONTW& key) {
    const platform::OwnedFont font(platform::CreateFontIndirectW(key));
    if (!font) {
        return false;
    }
    // Declared after the font, so that the font is deselected before it is deleted.
    const platform::ScopedFont selection(context, font.get());
    const std::optional<std::u16string> face = platform::GetTextFaceW(context);
    // Windows substitutes another font for a missing face instead of failing, so only the name of
    // the selected face tells.
    return face && EqualsNoCaseW(*face, key.FaceName());
}

}  // namespace

void FontSelection::Select(HDC context, platform::HFONT font) {
    if (font == selected_) {
        return;
    }
    // SelectObject returns null on failure, and then the state stays that of the font still
    // selected.
    if (platform::HFONT previous = platform::SelectObject(context, font != nullptr ? font : ownFont_)) {
        context_ = context;
        // The previous font is the context's own only while none of ours is selected. Later calls
        // must not overwrite it, or the destructor would restore the wrong font.
        ownFont_ = selected_ == nullptr ? previous : ownFont_;
        selected_ = font;
    }
}

bool PDFExporter::SelectFont(const FontRequest& request, bool strict) {
    const LOGFONTW key = KeyOf(request);
    FontChoice& choice = fonts_.choices[key];
    // The face is looked up once for each key, and only when a strict request needs the answer.
    if (strict && !choice.hasFace) {
        choice.hasFace = HasFace(Settings().referenceDC, key);
    }
    if (strict && choice.hasFace != true) {
        return false;
    }
    const auto recordFor = [&](int32_t scaling, int32_t width) {
        const auto known = choice.recordByScaling.find(scaling);
        if (known != choice.recordByScaling.end()) {
            return known->second;
        }
        LOGFONTW stretched = key;
        stretched.lfWidth = width;
        return choice.recordByScaling.emplace(scaling, AddFont(stretched, scaling)).first->second;
    };
    // A scaled font takes its width from the plain one, and leaves its tables and objects to it.
    fonts_.current = recordFor(kUnscaled, 0);
    if (const int32_t scaling = request.characterScaling; scaling != 0 && scaling != kUnscaled) {
        // Taken by value, since adding the scaled font may move the records. An average of 500 at
        // 80 percent asks for a width of 400.
        const int32_t averageWidth = fonts_.records[fonts_.current].metrics.tmAveCharWidth;
        fonts_.current = recordFor(scaling, platform::MulDiv(averageWidth, scaling, kUnscaled));
    }
    return true;
}

size_t PDFExporter::AddFont(const LOGFONTW& key, int32_t scaling) {
    platform::OwnedFont handle(platform::CreateFontIndirectW(key));
    if (!handle) {
        ThrowError(Result::Failure);
    }
    PDFFont font(Settings().referenceDC, std::move(handle), key, scaling);
    if (const std::optional<size_t> shared = font.Init(fonts_.records, conformance_.IsPDFA())) {
        // A record that needs the same simulation serves as it is. Otherwise the font gets its own
        // record, which points to the shared one for tables and resources.
        if (fonts_.records[*shared].simulation == font.simulation) {
            return *shared;
        }
        font.SetDuplicateOf(*shared);
    }
    fonts_.records.push_back(std::move(font));
    return fonts_.records.size() - 1;
}

uint32_t PDFExporter::UseFontResource(FontResource& resource) {
    if (!resource.IsUsed()) {
        // Numbers start at 1. The object number is reserved now so that pages can refer to a font
        // that WriteFonts writes later.
        resource = {++fonts_.resourceCount, ReserveObjectNumber()};
    }
    pages_.current->AddSortedPair(resource.number, resource.object);
    return resource.number;
}

void PDFExporter::SeedSubsetTags() {
    SeedSubsetTag(std::span(document_.seed).first<SubsetTagCounter::kLetters>());
}

}  // namespace qd
