/*
 * Finds the pictures of a written PDF that were replaced by an empty form, and tells for each its
 * page, its number and whether it lies inside a drawing. A plain search for the fixed text of such
 * a form comes first, and only a document that has it is parsed. Objects then maps object numbers
 * to offsets, and BlankPictureSearch uses it to go from the catalog through the page tree to the
 * resources of each page it reaches. Values are passed around as positions in the one text, which
 * must outlive both classes.
 */
#include "host/blank_pictures.h"

#include <array>
#include <charconv>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>

#include "host/handles.h"

namespace qd::host {
namespace {

// What the filter writes for a picture that it could not embed.
constexpr std::string_view kBlankForm =
    "<<\n/Type/XObject\n/Subtype/Form\n/BBox [0 0 1 1]\n/Resources <<>>\n/Length 0\n>>";
// The filter's page tree has two levels; one of a damaged file could loop.
constexpr int kDeepestPageTree = 32;
constexpr std::string_view kDelimiters = "()<>[]{}/%";
// The length is given because the list ends in a NUL, at which the literal alone would be cut off.
constexpr std::string_view kSpaces = std::string_view(" \t\n\r\f\0", 6);

// Reads the objects of a document through its cross-reference tables, as far as dictionaries, arrays and references
// go (ISO 32000-1, 7.3 and 7.5). Positions past the end read as nothing.
class Objects {
public:
    explicit Objects(std::string_view pdf) : pdf_(pdf) { ReadCrossReferences(); }

    // The position of the catalog's value, if the trailer names one.
    std::optional<size_t> Catalog() const { return catalog_ ? ObjectAt(*catalog_) : std::nullopt; }

    // The object that a reference at `at` leads to, or what stands there.
    std::optional<size_t> Resolve(std::optional<size_t> at) const {
        if (!at) {
            return std::nullopt;
        }
        // One step only: a value that is no reference is returned as its own position, so callers
        // need not know whether a value was written in place.
        const std::optional<std::pair<uint32_t, size_t>> reference = Reference(*at);
        return reference ? ObjectAt(reference->first) : at;
    }

    std::optional<uint32_t> ReferenceAt(size_t at) const {
        const std::optional<std::pair<uint32_t, size_t>> reference = Reference(at);
        return reference ? std::optional(reference->first) : std::nullopt;
    }

    // Nothing when no table that was read lists the number as in use.
    std::optional<size_t> ObjectAt(uint32_t number) const {
        const auto found = offsets_.find(number);
        if (found == offsets_.end()) {
            return std::nullopt;
        }
        size_t at = found->second;
        // From "7 0 obj <<" this passes 7, 0 and obj, and the result is the position of the
        // brackets.
        for (int token = 0; token < 3; ++token) {  // "n g obj"
            at = TokenEnd(SkipSpace(at));
        }
        return SkipSpace(at);
    }

    // `at` may equal the size of the text but not exceed it, or substr throws. Positions that come
    // from the file or from adding a length therefore go through SkipSpace, which caps them.
    bool StartsWith(size_t at, std::string_view text) const { return pdf_.substr(at).starts_with(text); }
    std::string_view Token(size_t at) const { return pdf_.substr(at, TokenEnd(at) - at); }

    // The value of a dictionary's key, if it has it.
    std::optional<size_t> Entry(std::optional<size_t> dictionary, std::string_view key) const {
        std::optional<size_t> value;
        ForEachEntry(dictionary, [&](std::string_view name, size_t at) {
            // Of a repeated key the first value counts.
            if (name == key && !value) {
                value = at;
            }
        });
        return value;
    }

    // Calls `visit` with each key, its slash included, and the position of its value, which may
    // still be a reference. Anything but a dictionary has no entries.
    void ForEachEntry(std::optional<size_t> dictionary,
                      const std::function<void(std::string_view, size_t)>& visit) const {
        if (!dictionary || Token(*dictionary) != "<<") {
            return;
        }
        for (size_t at = SkipSpace(*dictionary + 2); at < pdf_.size() && Token(at) != ">>";) {
            const std::string_view key = Token(at);
            const size_t value = SkipSpace(at + key.size());
            visit(key, value);
            // Skipping the value as a whole keeps the keys of a nested dictionary from being taken
            // for keys of this one.
            at = SkipSpace(ValueEnd(value));
        }
    }

    void ForEachElement(std::optional<size_t> array, const std::function<void(size_t)>& visit) const {
        if (!array || Token(*array) != "[") {
            return;
        }
        for (size_t at = SkipSpace(*array + 1); at < pdf_.size() && Token(at) != "]"; at = SkipSpace(ValueEnd(at))) {
            visit(at);
        }
    }

private:
    static bool IsSpace(char c) { return kSpaces.find(c) != std::string_view::npos; }
    static bool IsDelimiter(char c) { return IsSpace(c) || kDelimiters.find(c) != std::string_view::npos; }

    size_t SkipSpace(size_t at) const {
        while (at < pdf_.size() && (IsSpace(pdf_[at]) || pdf_[at] == '%')) {
            // A comment counts as space up to its line end, or up to the end of the text if no
            // line end follows.
            at = pdf_[at] == '%' ? std::min(pdf_.find_first_of("\r\n", at), pdf_.size()) : at + 1;
        }
        return std::min(at, pdf_.size());
    }

    // A string counts as one token, and so do the brackets of a dictionary.
    size_t TokenEnd(size_t at) const {
        if (at >= pdf_.size()) {
            return pdf_.size();
        }
        // Tested before the switch, where a single < begins a hexadecimal string.
        if (StartsWith(at, "<<") || StartsWith(at, ">>")) {
            return at + 2;
        }
        switch (pdf_[at]) {
            case '<':
                // Without a closing bracket, find gives npos, and the minimum turns that into the
                // end of the text.
                return std::min(pdf_.find('>', at), pdf_.size() - 1) + 1;
            case '(':
                return StringEnd(at);
            case '/':
                // The slash is itself a delimiter, so it is passed before the loop. "/Type/Page"
                // thus gives two tokens, each with its slash.
                ++at;
                break;
            default:
                if (IsDelimiter(pdf_[at])) {
                    return at + 1;
                }
        }
        while (at < pdf_.size() && !IsDelimiter(pdf_[at])) {
            ++at;
        }
        return at;
    }

    // Parentheses nest, and a backslash takes the next character out of the count: "(a\)b)" ends
    // at its last character. An unclosed string runs to the end of the text.
    size_t StringEnd(size_t at) const {
        int depth = 0;
        for (; at < pdf_.size(); ++at) {
            if (pdf_[at] == '\\') {
                ++at;
            } else if (pdf_[at] == '(') {
                ++depth;
            } else if (pdf_[at] == ')' && --depth == 0) {
                return at + 1;
            }
        }
        return pdf_.size();
    }

    // The whole token has to be digits: "12" is a number, while "-3", "1.5", an empty token or a
    // value too large for 64 bits gives nothing.
    std::optional<uint64_t> Number(size_t at) const {
        const std::string_view token = Token(at);
        uint64_t number = 0;
        const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), number);
        return error == std::errc() && end == token.data() + token.size() ? std::optional(number) : std::nullopt;
    }

    // "n g R": the object number and where the reference ends.
    std::optional<std::pair<uint32_t, size_t>> Reference(size_t at) const {
        const std::optional<uint64_t> number = Number(at);
        const size_t generation = SkipSpace(TokenEnd(at));
        const size_t keyword = SkipSpace(TokenEnd(generation));
        // Two numbers alone are not enough, as in "[0 0 1 1]": only the R makes them a reference.
        if (!number || !Number(generation) || Token(keyword) != "R") {
            return std::nullopt;
        }
        return std::pair(static_cast<uint32_t>(*number), keyword + 1);
    }

    // The position just after a value of any kind. References are tried first, since "12 0 R"
    // would otherwise end after the 12. A simple value leaves the depth at 0 and ends the loop
    // after one token; for "[1 [2] 3]" the depth goes to 1, 2, back to 1, and reaches 0 at the
    // last bracket.
    size_t ValueEnd(size_t at) const {
        if (const std::optional<std::pair<uint32_t, size_t>> reference = Reference(at)) {
            return reference->second;
        }
        int depth = 0;
        do {
            at = SkipSpace(at);
            const std::string_view token = Token(at);
            depth += token == "<<" || token == "[" ? 1 : token == ">>" || token == "]" ? -1 : 0;
            at += std::max<size_t>(token.size(), 1);
        } while (depth > 0 && at < pdf_.size());
        return at;
    }

    // From the last table back through /Prev: a later table's entry replaces an earlier one's.
    void ReadCrossReferences() {
        constexpr std::string_view kStart = "startxref";
        // An updated file has several of these, and the last one leads to the newest table.
        const size_t start = pdf_.rfind(kStart);
        std::optional<uint64_t> table =
            start != std::string_view::npos ? Number(SkipSpace(start + kStart.size())) : std::nullopt;
        // The offsets of the tables read so far, so that a /Prev that leads back to one of them
        // ends the loop.
        std::set<uint64_t> read;
        while (table && *table < pdf_.size() && read.insert(*table).second) {
            size_t at = SkipSpace(*table);
            // Only tables in plain text are understood. Anything else, such as a cross-reference
            // stream, ends the reading and leaves what the newer tables gave.
            if (Token(at) != "xref") {
                return;
            }
            at = SkipSpace(at + 4);
            while (at < pdf_.size() && Token(at) != "trailer") {
                at = ReadSubsection(at);
            }
            const size_t trailer = SkipSpace(at + 7);
            // The newest trailer that names a root by reference decides; older ones are still read
            // for their offsets.
            if (const std::optional<size_t> root = Entry(trailer, "/Root"); root && !catalog_) {
                catalog_ = ReferenceAt(*root);
            }
            const std::optional<size_t> previous = Entry(trailer, "/Prev");
            table = previous ? Number(*previous) : std::nullopt;
        }
    }

    // "first count" and that many entries "offset generation n|f".
    size_t ReadSubsection(size_t at) {
        const std::optional<uint64_t> first = Number(at);
        at = SkipSpace(TokenEnd(at));
        const std::optional<uint64_t> count = Number(at);
        at = SkipSpace(TokenEnd(at));
        if (!first || !count) {
            // The end of the text also stops the caller's loop, which would otherwise go on
            // looking for a trailer.
            return pdf_.size();
        }
        for (uint64_t entry = 0; entry < *count && at < pdf_.size(); ++entry) {
            const std::optional<uint64_t> offset = Number(at);
            const size_t kind = SkipSpace(TokenEnd(SkipSpace(TokenEnd(at))));
            if (offset && Token(kind) == "n") {
                // Newer tables are read first, so an offset that is already known has to stay. In
                // a subsection "5 2" the entries are those of objects 5 and 6.
                offsets_.try_emplace(static_cast<uint32_t>(*first + entry), *offset);
            }
            at = SkipSpace(TokenEnd(kind));
        }
        return at;
    }

    std::string_view pdf_;
    // From the object number to where its "n g obj" begins.
    std::map<uint32_t, size_t> offsets_;
    std::optional<uint32_t> catalog_;
};

// Walks the page tree in order and collects what it finds in `found_`. The page count and the
// results build up in members, so one search is good for one Run.
class BlankPictureSearch {
public:
    explicit BlankPictureSearch(std::string_view pdf) : objects_(pdf) {}

    std::vector<BlankPicture> Run() {
        VisitPages(objects_.Resolve(objects_.Entry(objects_.Catalog(), "/Pages")), 0);
        return found_;
    }

private:
    void VisitPages(std::optional<size_t> node, int depth) {
        const std::optional<size_t> type = objects_.Entry(node, "/Type");
        // The depth limit ends the recursion where a node is its own descendant. A missing node
        // has no /Type and ends here too.
        if (!type || depth > kDeepestPageTree) {
            return;
        }
        if (objects_.Token(*type) == "/Page") {
            // Counted before the pictures are visited, so the first page is 1. Pages without
            // pictures count as well.
            ++page_;
            VisitPictures(objects_.Resolve(objects_.Entry(node, "/Resources")), 0, false);
            return;
        }
        objects_.ForEachElement(objects_.Resolve(objects_.Entry(node, "/Kids")),
                                [&](size_t kid) { VisitPages(objects_.Resolve(kid), depth + 1); });
    }

    // The pictures of a page, or of a drawing that it shows, whose own number `holder` then is.
    void VisitPictures(std::optional<size_t> resources, uint32_t holder, bool inside) {
        constexpr std::string_view kPicturePrefix = "/I";
        objects_.ForEachEntry(
            objects_.Resolve(objects_.Entry(resources, "/XObject")), [&](std::string_view name, size_t value) {
                const std::optional<uint32_t> object = objects_.ReferenceAt(value);
                const std::optional<size_t> at = object ? objects_.ObjectAt(*object) : std::nullopt;
                uint32_t number = 0;
                // Only names of /I and a number are looked at: "/I12" gives 12, while "/Im3" has
                // no digit after the prefix and is passed over.
                if (!at || !name.starts_with(kPicturePrefix) ||
                    std::from_chars(name.data() + kPicturePrefix.size(), name.data() + name.size(), number).ec !=
                        std::errc()) {
                    return;
                }
                // Compared byte for byte, not as a dictionary, so the same entries in another
                // order or spacing do not match.
                if (objects_.StartsWith(*at, kBlankForm)) {
                    // An object that several pages share is reported once, for the first place
                    // where it is met.
                    if (reported_.insert(*object).second) {
                        // A blank /I2 inside drawing /I7 is reported as 7 with `inside` set;
                        // directly on the page it would be 2.
                        found_.push_back({page_, inside ? holder : number, inside});
                    }
                } else if (!inside) {  // Drawings do not nest.
                    VisitPictures(objects_.Resolve(objects_.Entry(*at, "/Resources")), number, true);
                }
            });
    }

    Objects objects_;
    uint32_t page_ = 0;
    // Object numbers, not the numbers in the names, which different pages may use for different
    // objects.
    std::set<uint32_t> reported_;
    std::vector<BlankPicture> found_;
};

bool ReadFrom(HANDLE file, char* buffer, uint32_t size, uint32_t& read) {
    return ReadFile(file, buffer, size, &read) != 0;
}

// Piece by piece, keeping what a form cut at a piece's end began with.
bool HoldsBlankForm(HANDLE file) {
    constexpr uint32_t kPiece = 1 << 20;
    std::string window;
    std::vector<char> piece(kPiece);
    uint32_t read = 0;
    // A successful read of no bytes is the end of the file. A failed read ends the search in the
    // same way, as if no form were there.
    while (ReadFrom(file, piece.data(), kPiece, read) && read != 0) {
        window.append(piece.data(), read);
        if (window.find(kBlankForm) != std::string::npos) {
            return true;
        }
        // Keeps one byte less than the form has: enough to complete one that was cut, too little
        // to hold a whole one. Of a text of 10 bytes, the last 9 would stay. The window thus never
        // grows much beyond one piece.
        window.erase(0, window.size() - std::min(window.size(), kBlankForm.size() - 1));
    }
    return false;
}

std::optional<std::string> ReadWhole(HANDLE file) {
    int64_t size = 0;
    // The search for the form has moved the file pointer, so it goes back to the start. A size
    // that does not fit in 32 bits is refused, as one read has to take the whole file.
    if (!GetFileSizeEx(file, &size) || !SetFilePointerEx(file, 0, nullptr, FILE_BEGIN) ||
        size > std::numeric_limits<uint32_t>::max()) {
        return std::nullopt;
    }
    std::string content(static_cast<size_t>(size), '\0');
    uint32_t read = 0;
    // A read that gives fewer bytes than the size counts as a failure, since offsets would then
    // lead past the text.
    return ReadFrom(file, content.data(), static_cast<uint32_t>(size), read) && read == size
               ? std::optional(std::move(content))
               : std::nullopt;
}

}  // namespace

// An empty result means either that there are no blank pictures or that the file could not be
// opened or read; the caller cannot tell which.
std::vector<BlankPicture> FindBlankPicturesInFile(const std::string& path) {
    const HANDLE handle = CreateFileA(path.c_str(), QD_FILE_READ);
    if (handle == INVALID_HANDLE_VALUE) {
        return {};
    }
    const OwnedFile file(handle);
    // Searching in pieces keeps memory small for a document without blank forms, which is then
    // never loaded whole.
    if (!HoldsBlankForm(file.get())) {
        return {};
    }
    // The document is written by then, so a failure here only leaves it unchecked.
    try {
        const std::optional<std::string> content = ReadWhole(file.get());
        return content ? FindBlankPictures(*content) : std::vector<BlankPicture>();
    } catch (const std::exception&) {
        return {};
    }
}

std::vector<BlankPicture> FindBlankPictures(std::string_view pdf) {
    // Spares a caller that has the text in memory the parsing when there is nothing to find.
    if (pdf.find(kBlankForm) == std::string_view::npos) {
        return {};
    }
    return BlankPictureSearch(pdf).Run();
}

}  // namespace qd::host
