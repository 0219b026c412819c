/*
 * Chooses the face that best fits a font description among the fonts that fontconfig lists, and
 * opens a font's file only when a match first needs it. One catalog, built on first use, maps
 * folded family names to faces, and the public functions all go through it. A match tries a
 * temporary font, then the named family, then the default one. The family map stays as the
 * constructor left it and is read without the lock; opened faces, the default family and the
 * temporary fonts need the mutex.
 */
#include "platform/installed_fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>
#include <tuple>
#include <vector>

#include "platform/font_testing.h"

namespace qd::platform {
namespace {

// Families with the same advances as the first of their row, the best first.
constexpr std::array<std::u16string_view, 4> kStandIns[] = {
    {u"arial", u"liberation sans", u"arimo", u"nimbus sans"},
    {u"helvetica", u"liberation sans", u"arimo", u"nimbus sans"},
    {u"times new roman", u"liberation serif", u"tinos", u"nimbus roman"},
    {u"courier new", u"liberation mono", u"cousine", u"nimbus mono ps"},
};

struct InstalledFace {
    std::string path;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
    int width = FC_WIDTH_NORMAL;
    bool italic = false;
    std::shared_ptr<const FontFace> opened;
};

using Family = std::vector<std::shared_ptr<InstalledFace>>;
using Pattern = Owned<FcPattern, FcPatternDestroy>;

// For C functions that return null when they cannot make their object. Passes any other pointer
// through, still owned by the caller.
template <typename Object>
Object* Allocated(Object* object) {
    if (object == nullptr) {
        throw std::bad_alloc();
    }
    return object;
}

// Folds ASCII letters only; all others must match exactly. Keys and lookups both have to go
// through here, and the names in kStandIns are written folded already.
std::u16string FoldCase(std::u16string_view name) {
    std::u16string folded(name);
    for (char16_t& unit : folded) {
        unit = unit >= u'A' && unit <= u'Z' ? unit - u'A' + u'a' : unit;
    }
    return folded;
}

// The text belongs to the pattern and must not outlive it. A position past the last value gives an
// empty string, which is how FamilyNames finds the end of its list.
const char* TextOf(const FcPattern* font, const char* property, int position = 0) {
    FcChar8* text = nullptr;
    const bool found = FcPatternGetString(font, property, position, &text) == FcResultMatch;
    return found ? reinterpret_cast<const char*>(text) : "";
}

int NumberOf(const FcPattern* font, const char* property, int fallback) {
    int number = 0;
    return FcPatternGetInteger(font, property, 0, &number) == FcResultMatch ? number : fallback;
}

// Each name as far as a font description can hold it.
std::vector<std::u16string> FamilyNames(const FcPattern* font) {
    constexpr auto kFirstNonAscii = static_cast<unsigned char>(0x80);
    std::vector<std::u16string> names;
    for (int position = 0;; ++position) {
        std::string_view rest = TextOf(font, FC_FAMILY, position);
        if (rest.empty()) {
            break;
        }
        std::u16string name;
        name.reserve(rest.size());
        FcChar32 code = 0;
        while (!rest.empty()) {
            // Nearly every name is ASCII, which is its own code.
            const auto lead = static_cast<unsigned char>(rest.front());
            int size = 1;
            if (lead < kFirstNonAscii) {
                code = lead;
            } else {
                size = FcUtf8ToUcs4(reinterpret_cast<const FcChar8*>(rest.data()), &code, std::ssize(rest));
            }
            rest.remove_prefix(size > 0 ? size : rest.size());
            name += static_cast<char16_t>(code);
        }
        // The round trip cuts a name to the 31 units that fit before the NUL. A description that
        // asks for a name of 40 units holds the same first 31, so the two still meet.
        LOGFONTW description;
        description.SetFaceName(name);
        names.emplace_back(description.FaceName());
    }
    return names;
}

// Only what an sfnt file holds as it stands can be embedded: no Type 1, no bitmaps, no instance of a variable font.
bool IsPlainSfnt(const FcPattern* font) {
    // fontconfig puts the number of a variable font's named instance above the low 16 bits, which
    // hold the index in the collection. So 2 is accepted as the third face of a file, and 0x10002,
    // an instance of that face, is not.
    constexpr int kLastCollectionIndex = 0xFFFF;
    const std::string_view format = TextOf(font, FC_FONTFORMAT);
    const std::string_view path = TextOf(font, FC_FILE);
    // The format names the outlines inside, so a compressed web font is told only by the ending of
    // its path.
    return (format == "TrueType" || format == "CFF") && NumberOf(font, FC_INDEX, 0) <= kLastCollectionIndex &&
           !path.ends_with(".woff") && !path.ends_with(".woff2");
}

// The lowest fits best. A face is slanted or heavy only on request, since neither can be undone.
auto Misfit(const InstalledFace& face, const LOGFONTW& description) {
    const bool wantsBold = description.lfWeight >= kBoldWeight;
    const bool takenAsBold = wantsBold && face.weight >= FC_WEIGHT_BOLD;
    // Tuples compare from the left, so an earlier item outweighs all later ones. For bold italic,
    // a regular italic face beats an upright bold one, as the slant comes before the weight. A
    // wanted weight of 600 is below kBoldWeight and looks for the face nearest to regular. Path
    // and index come last and settle ties, so the choice does not hang on the order in which
    // fontconfig lists the fonts.
    return std::tuple(face.italic && !description.lfItalic, std::abs(face.width - FC_WIDTH_NORMAL),
                      face.italic != description.lfItalic, takenAsBold != wantsBold,
                      std::abs(face.weight - (takenAsBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR)),
                      std::string_view(face.path), face.index);
}

// The family must not be empty. Those in the catalog never are, since an entry is made only to put
// a face in it.
InstalledFace& BestFace(const Family& family, const LOGFONTW& description) {
    return **std::ranges::min_element(family, {}, [&](const auto& face) { return Misfit(*face, description); });
}

// Null when the file has gone or is no sfnt.
std::shared_ptr<const FontFace> Open(InstalledFace& installed) {
    // Writes to a shared face, so the caller must hold the catalog's mutex. A file without a head
    // table is kept and not read again, though the answer stays null; one that could not be loaded
    // is tried again at the next match.
    if (!installed.opened) {
        if (Blob file{hb_blob_create_from_file_or_fail(installed.path.c_str())}) {
            installed.opened = std::make_shared<FontFace>(std::move(file), installed.index);
        }
    }
    return installed.opened && installed.opened->HasTables() ? installed.opened : nullptr;
}

// The families by their folded names. fontconfig is asked for the fonts once, and for the default family at most once
// more, through a configuration of our own, so that the host's use of it and ours never meet and no name on a page
// makes anything grow.
class FontCatalog {
public:
    FontCatalog() : config_(Allocated(FcInitLoadConfigAndFonts())) {
        if (const FcFontSet* fonts = FcConfigGetFonts(config_.get(), FcSetSystem)) {
            for (const FcPattern* font : std::span(fonts->fonts, fonts->nfont)) {
                Add(font);
            }
        }
        firstFamily_ = families_.empty() ? u"" : families_.begin()->first;
        AddStandIns();
    }

    FontMatch Match(const LOGFONTW& description) {
        const std::u16string name = FoldCase(description.FaceName());
        const std::scoped_lock lock(mutex_);
        const auto temporary = temporary_.find(name);
        // A temporary font answers whatever style is asked for. A family that is installed but
        // whose best face cannot be opened falls through to the default, like an unknown one.
        if (auto face = temporary != temporary_.end() ? temporary->second : OpenBest(name, description)) {
            return {std::move(face), std::u16string(description.FaceName())};
        }
        const std::u16string& fallback = DefaultFamily();
        return {OpenBest(FoldCase(fallback), description), fallback};
    }

    std::string RegularFile(std::u16string_view family) const {
        const auto found = families_.find(FoldCase(family));
        // An empty description asks for the normal weight, upright. Temporary fonts are not looked
        // at.
        return found != families_.end() ? BestFace(found->second, {}).path : "";
    }

    void AddTemporary(const std::u16string& name, std::shared_ptr<const FontFace> face) {
        const std::scoped_lock lock(mutex_);
        temporary_[name] = std::move(face);
    }

    void RemoveTemporary(const std::u16string& name) {
        const std::scoped_lock lock(mutex_);
        temporary_.erase(name);
    }

private:
    void Add(const FcPattern* font) {
        if (!IsPlainSfnt(font)) {
            return;
        }
        const auto face = std::make_shared<InstalledFace>(InstalledFace{
            .path = TextOf(font, FC_FILE),
            .index = NumberOf(font, FC_INDEX, 0),
            .weight = NumberOf(font, FC_WEIGHT, FC_WEIGHT_REGULAR),
            .width = NumberOf(font, FC_WIDTH, FC_WIDTH_NORMAL),
            .italic = NumberOf(font, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN,
        });
        for (const std::u16string& name : FamilyNames(font)) {
            families_[FoldCase(name)].push_back(face);
        }
    }

    // The system's choice for text that names no font, found when first needed: most documents name theirs. Only an
    // installed family counts, not a stand-in.
    const std::u16string& DefaultFamily() {
        if (!defaultFamily_) {
            const Pattern wanted(Allocated(FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=en"))));
            // FcFontMatch expects both substitutions to have been made on the pattern: first the
            // configuration's rules, then the defaults for what is still unset.
            FcConfigSubstitute(config_.get(), wanted.get(), FcMatchPattern);
            FcDefaultSubstitute(wanted.get());
            FcResult result = FcResultNoMatch;
            const Pattern match(FcFontMatch(config_.get(), wanted.get(), &result));
            const std::vector<std::u16string> names = FamilyNames(match.get());  // No match has none.
            const bool installed = !names.empty() && families_.contains(FoldCase(names.front())) &&
                                   std::ranges::find(standIns_, FoldCase(names.front())) == standIns_.end();
            defaultFamily_ = installed ? names.front() : firstFamily_;
        }
        return *defaultFamily_;
    }

    void AddStandIns() {
        for (const auto& row : kStandIns) {
            const auto* present = std::ranges::find_if(row, [&](auto name) { return families_.contains(name); });
            if (present != row.end() && families_.emplace(row.front(), families_.find(*present)->second).second) {
                standIns_.emplace_back(row.front());
            }
        }
    }

    std::shared_ptr<const FontFace> OpenBest(const std::u16string& name, const LOGFONTW& description) {
        const auto found = families_.find(name);
        return found != families_.end() ? Open(BestFace(found->second, description)) : nullptr;
    }

    Owned<FcConfig, FcConfigDestroy> config_;
    std::map<std::u16string, Family, std::less<>> families_;
    std::u16string firstFamily_;
    std::vector<std::u16string> standIns_;

    std::mutex mutex_;  // For what follows, and for opening faces.
    std::optional<std::u16string> defaultFamily_;
    std::map<std::u16string, std::shared_ptr<const FontFace>> temporary_;
};

// The static is built by the first caller while others wait. If the constructor throws, the next
// call tries again.
FontCatalog& Catalog() {
    static FontCatalog catalog;
    return catalog;
}

}  // namespace

FontMatch MatchFont(const LOGFONTW& description) {
    return Catalog().Match(description);
}

namespace testing {

TemporaryFont::TemporaryFont(std::u16string_view family, std::span<const uint8_t> file, uint32_t collectionIndex)
    : family_(FoldCase(family)) {
    // The copy lets the caller drop its bytes at once. The variant that can fail returns null
    // instead of an empty blob, so that Allocated notices.
    Blob copy(Allocated(hb_blob_create_or_fail(reinterpret_cast<const char*>(file.data()), file.size(),
                                               HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr)));
    // Unlike Open, this does not ask for a head table, so a match can return a face made from
    // damaged bytes.
    Catalog().AddTemporary(family_, std::make_shared<FontFace>(std::move(copy), collectionIndex));
}

TemporaryFont::~TemporaryFont() {
    // Drops only the catalog's reference; a face that is still held elsewhere lives on.
    Catalog().RemoveTemporary(family_);
}

std::string InstalledFontFile(std::u16string_view family) {
    return Catalog().RegularFile(family);
}

}  // namespace testing
}  // namespace qd::platform
