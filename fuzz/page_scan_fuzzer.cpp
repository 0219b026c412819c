// The page parser's own scanner against expat: a page that the scanner takes must give expat's block, byte for byte.

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "domparser/expat_parse.h"
#include "domparser/page_scanner.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

using qd::dom::BlockBuilder;

// clang-format off
// Markup that the scanner reads, or leaves to expat.
constexpr std::array<std::string_view, 22> kMarkup = {
    "<a>", "</a>", "<b/>", "<a x='1' y=\"2\">", " x='1'", " x = \"&amp;\"", "=", "<!-- c -->", "<!--", "-->", "--",
    "<![CDATA[x]]>", "<?pi x?>", "<?xml version='1.0' encoding='UTF-8'?>", "<?xml version=\"1.0\" standalone='yes' ?>",
    "<!DOCTYPE a>", "\xEF\xBB\xBF", "\xFF\xFE", "\xC0\x80", "\xF4\x90\x80\x80", std::string_view("\0", 1), "&#xD800;",
};

// Characters and references, for texts and values. Each byte of a generated page's input chooses one.
constexpr std::array<std::string_view, 32> kTextPieces = {
    "text", " ", "\t", "\n", "\r", "\r\n", "\r\r\n", "&lt;", "&gt;", "&amp;", "&quot;", "&apos;", "&#9;", "&#13;",
    "&#x10FFFF;", "&#0065;", "]]>", "]", ">", "&#93;", "\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\xC2\x85",
    "\x7F", "\xEF\xBF\xBD", "'", "\"", "\x01", "&nbsp;", "\xED\xBF\xBF", "<![CDATA[]]>",
};
// clang-format on
constexpr std::array<std::string_view, 8> kNames = {"a", "b", "s:c", "_d", "e.f-g1", "svg", "a", "\xC3\xA9"};
constexpr std::array<std::string_view, 8> kPrologs = {"",
                                                      "\xEF\xBB\xBF",
                                                      "<?xml version='1.0'?>",
                                                      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone='no' ?>\n",
                                                      "<!-- before -->\r\n",
                                                      " \n",
                                                      "<?xml version='1.0' encoding='x y'?>",
                                                      "<?pi?>"};

// Turns bytes into a page: each byte is one choice, so equal inputs give equal pages. open_ is the
// stack of unclosed elements, and end tags are taken from it alone, which keeps the tags nested.
class PageGenerator {
public:
    PageGenerator(const uint8_t* data, size_t size) : next_(data), end_(data + size) {}

    // Empty input makes each choice 0: no prolog, an element a without attributes that closes
    // itself, and nothing after it.
    std::string Page() {
        page_ = kPrologs[Take() % kPrologs.size()];
        Open();
        // Ends with the input, or as soon as the root is closed, since a well-formed page has no
        // second root or text behind it.
        while (next_ < end_ && !open_.empty()) {
            switch (Take() % 6) {
                case 0:
                    Open();
                    break;
                case 1:
                    page_.append("</").append(open_.back()).append(Take() % 4 == 0 ? " >" : ">");
                    open_.pop_back();
                    break;
                case 2:
                    page_.append("<!--").append(kTextPieces[Take() % kTextPieces.size()]).append("-->");
                    break;
                default:
                    page_ += kTextPieces[Take() % kTextPieces.size()];
            }
        }
        for (; !open_.empty(); open_.pop_back()) {
            page_.append("</").append(open_.back()).append(">");
        }
        return page_.append(Take() % 2 == 0 ? "" : "\n<!-- after -->\n");
    }

private:
    // Answers 0 once the input is used up, so the remaining choices are settled and the page still
    // gets finished.
    uint8_t Take() { return next_ < end_ ? *next_++ : 0; }

    // Starts an element with up to three attributes. Names may repeat and a piece may hold the
    // quote itself, so some pages come out malformed.
    void Open() {
        const std::string_view name = kNames[Take() % kNames.size()];
        page_.append("<").append(name);
        for (int count = Take() % 4; count > 0; --count) {
            const char quote = Take() % 2 == 0 ? '"' : '\'';
            page_.append(Take() % 4 == 0 ? "\n " : " ").append(kNames[Take() % kNames.size()]).append("=") += quote;
            for (int pieces = Take() % 4; pieces > 0; --pieces) {
                page_ += kTextPieces[Take() % kTextPieces.size()];
            }
            page_ += quote;
        }
        if (Take() % 3 == 0) {
            page_ += "/>";
        } else {
            page_ += ">";
            // The view refers to a literal in kNames, so it stays valid while page_ grows.
            open_.push_back(name);
        }
    }

    const uint8_t* next_;
    const uint8_t* end_;
    std::string page_;
    std::vector<std::string_view> open_;
};

// Takes the length from the block, so bytes behind a NUL are compared too, and frees the block
// that MakeBlock made.
std::string BlockBytes(const BlockBuilder& builder) {
    HGLOBAL block = builder.MakeBlock();
    std::string bytes(static_cast<const char*>(GlobalLock(block)), GlobalSize(block));
    GlobalUnlock(block);
    GlobalFree(block);
    return bytes;
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    std::minstd_rand random(seed);
    if (random() % 3 == 0) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    std::string text(reinterpret_cast<const char*>(data), size);
    const std::string_view piece =
        random() % 2 == 0 ? kMarkup[random() % kMarkup.size()] : kTextPieces[random() % kTextPieces.size()];
    // The extra 1 allows an insertion at the very end and avoids a division by zero for empty
    // input.
    const size_t at = random() % (size + 1);
    // Inserts half the time, and otherwise overwrites up to 7 bytes but none beyond the end: with
    // 20 bytes and at 15, the length is 0 to 5.
    text.replace(at, random() % 2 == 0 ? 0 : random() % (size - at + 1) % 8, piece);
    return text.copy(reinterpret_cast<char*>(data), maxSize);
}

namespace {

// Expat is the reference. The scanner may decline a page, but what it accepts must also parse with
// expat and give the same block. After a refusal, expat runs on the cleared builder and must do as
// well as on a fresh one, so Clear may leave no trace.
void Compare(std::string_view text) {
    BlockBuilder scanned(text.size());
    BlockBuilder parsed(text.size());
    const uint16_t result = qd::dom::ParseWithExpat(text, parsed);
    if (qd::dom::ScanPage(text, scanned)) {
        if (result != qd::dom::kParsed || BlockBytes(scanned) != BlockBytes(parsed)) {
            __builtin_trap();
        }
    } else {
        // As the module does: expat on what is left of the scanner's attempt.
        scanned.Clear();
        // Blocks are compared only after a successful parse; otherwise equal result codes are
        // enough.
        if (qd::dom::ParseWithExpat(text, scanned) != result ||
            (result == qd::dom::kParsed && BlockBytes(scanned) != BlockBytes(parsed))) {
            __builtin_trap();
        }
    }
}

}  // namespace

// The input as it stands, and as the choices of a page that is mostly well-formed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Compare({reinterpret_cast<const char*>(data), size});
    // The temporary string lives until Compare returns, so the view of it stays valid.
    Compare(PageGenerator(data, size).Page());
    return 0;
}
