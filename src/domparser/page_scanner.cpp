#include "domparser/page_scanner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/utf16.h"

namespace qd::dom {
namespace {

using platform::kLastCodePoint;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Expat finds a repeated attribute name through a hash table; one by one, many would take too long.
constexpr size_t kMostAttributes = 64;

constexpr bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Other names hold characters beyond ASCII, which expat judges by its own tables.
constexpr bool IsNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

constexpr bool IsNameChar(char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

constexpr auto kNameChars = [] {
    std::array<bool, 256> table{};
    for (size_t byte = 0; byte < table.size(); ++byte) {
        table[byte] = IsNameChar(static_cast<char>(byte));
    }
    return table;
}();

constexpr bool IsXmlChar(char32_t c) {
    return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= platform::kFirstSupplementary && c <= kLastCodePoint);
}

// Through a pointer of its own, which the compiler keeps in a register: a member it would store at every byte, since
// the byte read might alias it.
const char* SkipNameChars(const char* next, const char* end) {
    while (next < end && kNameChars[static_cast<unsigned char>(*next)]) {
        ++next;
    }
    return next;
}

// Where bytes are read. A text keeps its tabs and line feeds as they are, while a value turns them into spaces and a
// comment passes them one by one.
enum class Context { Text, Value, Comment };

// A byte that stands for itself wherever none of the marks would: printable ASCII, and in a text a tab or line feed.
template <Context kContext, char... kMarks>
constexpr bool IsPlain(char c) {
    const auto byte = static_cast<unsigned char>(c);
    const bool isLayout = kContext == Context::Text && (c == '\t' || c == '\n');
    return (byte >= 0x20 || isLayout) && byte < 0x80 && ((c != kMarks) && ...);
}

// Sixteen bytes at a time, since a picture's data runs to megabytes. The compiler turns these into its vector
// instructions, or into plain ones where there are none.
using ByteVector = uint8_t __attribute__((vector_size(16)));
using UnitVector = uint16_t __attribute__((vector_size(32)));

// How many bytes from the first one are plain.
template <Context kContext, char... kMarks>
size_t PlainBytes(ByteVector bytes) {
    auto control = bytes < 0x20;
    if constexpr (kContext == Context::Text) {
        control &= (bytes != '\t') & (bytes != '\n');
    }
    const auto special = control | (bytes >= 0x80) | ((bytes == static_cast<uint8_t>(kMarks)) | ...);
    uint64_t halves[2];
    std::memcpy(halves, &special, sizeof halves);
    constexpr int kBitsPerByte = 8;
    return halves[0] != 0   ? std::countr_zero(halves[0]) / kBitsPerByte
           : halves[1] != 0 ? sizeof(uint64_t) + std::countr_zero(halves[1]) / kBitsPerByte
                            : sizeof bytes;
}

// Appends the bytes as units, and returns where they start.
char16_t* AppendUnits(ByteVector bytes, UnitBuffer& out) {
    const auto units = __builtin_convertvector(bytes, UnitVector);
    char16_t* room = out.Append(sizeof bytes);
    std::memcpy(room, &units, sizeof units);
    return room;
}

template <Context kContext, char... kMarks>
const char* SkipPlain(const char* next, const char* end) {
    for (ByteVector bytes; end - next >= ptrdiff_t{sizeof bytes};) {
        std::memcpy(&bytes, next, sizeof bytes);
        const size_t plain = PlainBytes<kContext, kMarks...>(bytes);
        next += plain;
        if (plain < sizeof bytes) {
            return next;
        }
    }
    while (next < end && IsPlain<kContext, kMarks...>(*next)) {
        ++next;
    }
    return next;
}

// Appends the plain bytes from `next` on as UTF-16. It writes a whole step of units at a time, and gives back those
// beyond the last plain one.
template <Context kContext, char... kMarks>
const char* CopyPlain(const char* next, const char* end, UnitBuffer& out) {
    constexpr size_t kStep = sizeof(ByteVector);
    for (ByteVector bytes; end - next >= ptrdiff_t{kStep};) {
        std::memcpy(&bytes, next, kStep);
        char16_t* room = AppendUnits(bytes, out);
        const size_t plain = PlainBytes<kContext, kMarks...>(bytes);
        next += plain;
        if (plain < kStep) {
            out.EndAt(room + plain);
            return next;
        }
    }
    // Fewer than a step's bytes are left.
    for (; next < end && IsPlain<kContext, kMarks...>(*next); ++next) {
        *out.Append(1) = static_cast<char16_t>(*next);
    }
    return next;
}

// The character of the multibyte sequence at `next`, which is moved past it; or 0 for what expat refuses: a broken
// or overlong form, a surrogate, a value past the last character, U+FFFE and U+FFFF.
char32_t TakeSequence(const char*& next, const char* end) {
    const auto lead = static_cast<unsigned char>(*next);
    // The range of the second byte rules out the overlong forms, the surrogates and the values too large.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    ptrdiff_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    }
    if (length == 0 || end - next < length) {
        return 0;
    }
    char32_t codePoint = lead & 0x7F >> length;
    for (ptrdiff_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(next[i]);
        if (byte < low || byte > high) {
            return 0;
        }
        codePoint = codePoint << 6 | (byte & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    if (codePoint == 0xFFFE || codePoint == 0xFFFF) {
        return 0;
    }
    next += length;
    return codePoint;
}

int DigitValue(char c, bool isHex) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const char letter = static_cast<char>(c | 0x20);
    return isHex && letter >= 'a' && letter <= 'f' ? letter - 'a' + 10 : -1;
}

char32_t TakeCharacterReference(const char*& next, const char* end) {
    const bool isHex = next < end && *next == 'x';
    next += isHex ? 1 : 0;
    const char* digits = next;
    char32_t codePoint = 0;
    for (; next < end && *next != ';'; ++next) {
        const int digit = DigitValue(*next, isHex);
        if (digit < 0) {
            return 0;
        }
        codePoint = codePoint * (isHex ? 16 : 10) + digit;
        if (codePoint > kLastCodePoint) {
            return 0;
        }
    }
    return next == digits || next == end || !IsXmlChar(codePoint) ? 0 : codePoint;
}

char32_t PredefinedEntity(std::string_view name) {
    constexpr std::pair<std::string_view, char> kEntities[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    const auto* entity = std::ranges::find(kEntities, name, &std::pair<std::string_view, char>::first);
    return entity != std::end(kEntities) ? entity->second : 0;
}

// The character of a reference whose '&' is behind `next`, which is moved past its ';'; or 0 for any other, which a
// document type might declare.
char32_t TakeReference(const char*& next, const char* end) {
    const char* after = next;
    char32_t codePoint = 0;
    if (after < end && *after == '#') {
        codePoint = TakeCharacterReference(++after, end);
    } else {
        const char* name = after;
        after = std::find(name, std::min(end, name + std::string_view("quot").size() + 1), ';');
        codePoint = after < end && *after == ';' ? PredefinedEntity({name, after}) : 0;
    }
    if (codePoint != 0) {
        next = after + 1;
    }
    return codePoint;
}

class Scanner {
public:
    Scanner(std::string_view text, BlockBuilder& builder)
        : begin_(text.data()),
          next_(begin_),
          end_(begin_ + text.size()),
          builder_(builder),
          strings_(builder.Strings()) {}

    bool Scan() {
        TakeLiteral(kByteOrderMark);
        if (StartsWith("<?xml") && end_ - next_ > 5 && IsSpace(next_[5]) && !XmlDeclaration()) {
            return false;
        }
        if (!SkipMisc() || !TakeLiteral("<") || !StartTag()) {
            return false;
        }
        while (!open_.empty()) {
            if (!Content()) {
                return false;
            }
        }
        return SkipMisc() && next_ == end_;
    }

private:
    bool StartsWith(std::string_view literal) const {
        return static_cast<size_t>(end_ - next_) >= literal.size() &&
               std::memcmp(next_, literal.data(), literal.size()) == 0;
    }

    bool TakeLiteral(std::string_view literal) {
        const bool found = StartsWith(literal);
        next_ += found ? literal.size() : 0;
        return found;
    }

    bool SkipSpace() {
        const char* start = next_;
        while (next_ < end_ && IsSpace(*next_)) {
            ++next_;
        }
        return next_ != start;
    }

    std::string_view TakeName() {
        const char* start = next_;
        if (next_ < end_ && IsNameStart(*next_)) {
            next_ = SkipNameChars(next_ + 1, end_);
        }
        return {start, static_cast<size_t>(next_ - start)};
    }

    void Put(char32_t codePoint) {
        constexpr size_t kMostUnits = 2;
        strings_.EndAt(platform::PutCodePoint(strings_.Append(kMostUnits), codePoint));
    }

    uint32_t AddName(std::string_view name) {
        // Most names are shorter than a step, and are widened in one.
        if (ByteVector bytes; name.size() <= sizeof bytes && end_ - name.data() >= ptrdiff_t{sizeof bytes}) {
            std::memcpy(&bytes, name.data(), sizeof bytes);
            strings_.EndAt(AppendUnits(bytes, strings_) + name.size());
        } else {
            std::ranges::copy(name, strings_.Append(name.size()));
        }
        return builder_.EndString();
    }

    // Text up to the next markup, and that markup, within the root.
    bool Content() {
        if (!Text()) {
            return false;
        }
        if (TakeLiteral("</")) {
            return EndTag();
        }
        if (TakeLiteral("<!")) {
            return Comment();
        }
        ++next_;
        return StartTag();
    }

    // After its '<'.
    bool StartTag() {
        const std::string_view name = TakeName();
        if (name.empty() || open_.size() == kMaxDepth) {
            return false;
        }
        builder_.EndText();
        builder_.BeginElement(AddName(name));
        names_.clear();
        for (;;) {
            const bool isSpaced = SkipSpace();
            if (TakeLiteral(">")) {
                open_.push_back(name);
                return true;
            }
            if (TakeLiteral("/>")) {
                builder_.EndElement();
                return true;
            }
            if (!isSpaced || !Attribute()) {
                return false;
            }
        }
    }

    bool Attribute() {
        const std::string_view name = TakeName();
        if (name.empty() || names_.size() == kMostAttributes || std::ranges::find(names_, name) != names_.end()) {
            return false;
        }
        names_.push_back(name);
        SkipSpace();
        if (!TakeLiteral("=")) {
            return false;
        }
        SkipSpace();
        const uint32_t nameString = AddName(name);
        if (!(TakeLiteral("\"") ? Value<'"'>() : TakeLiteral("'") && Value<'\''>())) {
            return false;
        }
        builder_.AddAttribute(nameString, builder_.EndString());
        return true;
    }

    // After its opening quote. The value's white space becomes spaces; a reference's stays as it is.
    template <char kQuote>
    bool Value() {
        return Characters<Context::Value, kQuote>();
    }

    // Up to the next '<'. Line ends become "\n"; comments between pieces leave them one text.
    bool Text() {
        const size_t start = strings_.size();
        if (!Characters<Context::Text, '<'>()) {
            return false;
        }
        if (strings_.size() != start) {
            builder_.TextWritten();
        }
        return true;
    }

    // Up to `kEnd`, which a value takes and a text leaves.
    template <Context kContext, char kEnd>
    bool Characters() {
        constexpr bool kIsText = kContext == Context::Text;
        for (;;) {
            next_ = CopyPlain < kContext, '<', '&', kIsText ? '>' : kEnd > (next_, end_, strings_);
            if (next_ == end_) {
                return false;
            }
            const char special = *next_;
            char32_t codePoint = 0;
            if (special == kEnd) {
                next_ += kIsText ? 0 : 1;
                return true;
            }
            if (special == '\r' || special == '\n' || special == '\t') {
                // Of a text's, only a carriage return gets here: its tabs and line feeds are plain.
                next_ += StartsWith("\r\n") ? 2 : 1;
                codePoint = kIsText ? '\n' : ' ';
            } else if (kIsText && special == '>') {
                // "]]>" ends a section that was never begun.
                codePoint = next_ - begin_ >= 2 && next_[-1] == ']' && next_[-2] == ']' ? 0 : '>';
                ++next_;
            } else {
                codePoint = TakeSpecial();
            }
            if (codePoint == 0) {
                return false;
            }
            Put(codePoint);
        }
    }

    // A reference or a multibyte sequence, or 0 for anything else.
    char32_t TakeSpecial() {
        if (*next_ == '&') {
            return TakeReference(++next_, end_);
        }
        return static_cast<unsigned char>(*next_) >= 0x80 ? TakeSequence(next_, end_) : 0;
    }

    // After its "</".
    bool EndTag() {
        const std::string_view name = TakeName();
        SkipSpace();
        if (name != open_.back() || !TakeLiteral(">")) {
            return false;
        }
        open_.pop_back();
        builder_.EndElement();
        return true;
    }

    // After its "<!".
    bool Comment() {
        if (!TakeLiteral("--")) {
            return false;
        }
        for (;;) {
            next_ = SkipPlain<Context::Comment, '-'>(next_, end_);
            if (next_ == end_) {
                return false;
            }
            if (TakeLiteral("--")) {
                return TakeLiteral(">");
            }
            if (*next_ == '-' || IsSpace(*next_)) {
                ++next_;
            } else if (static_cast<unsigned char>(*next_) < 0x80 || TakeSequence(next_, end_) == 0) {
                return false;
            }
        }
    }

    // White space and comments, before the root or after it.
    bool SkipMisc() {
        for (;;) {
            SkipSpace();
            if (!StartsWith("<!--")) {
                return true;
            }
            next_ += 2;
            if (!Comment()) {
                return false;
            }
        }
    }

    // The encoding that the page names is overruled by the one that the parser is given, but must still be a name.
    bool XmlDeclaration() {
        next_ += std::string_view("<?xml").size();
        if (!DeclarationPart("version", [](std::string_view value) { return value == "1.0"; })) {
            return false;
        }
        if (FollowsSpace("encoding") && !DeclarationPart("encoding", IsEncodingName)) {
            return false;
        }
        if (FollowsSpace("standalone") &&
            !DeclarationPart("standalone", [](std::string_view value) { return value == "yes" || value == "no"; })) {
            return false;
        }
        SkipSpace();
        return TakeLiteral("?>");
    }

    static bool IsEncodingName(std::string_view name) {
        const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
        return !name.empty() && isLetter(name[0]) && std::ranges::all_of(name, [&](char c) {
            return isLetter(c) || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        });
    }

    bool FollowsSpace(std::string_view literal) {
        const char* start = next_;
        const bool follows = SkipSpace() && StartsWith(literal);
        next_ = start;
        return follows;
    }

    // White space, the name, '=' and a quoted value that `accepts`.
    template <typename Accepts>
    bool DeclarationPart(std::string_view name, Accepts accepts) {
        if (!SkipSpace() || !TakeLiteral(name)) {
            return false;
        }
        SkipSpace();
        if (!TakeLiteral("=")) {
            return false;
        }
        SkipSpace();
        if (next_ == end_ || (*next_ != '"' && *next_ != '\'')) {
            return false;
        }
        const char* value = next_ + 1;
        const char* close = std::find(value, end_, *next_);
        if (close == end_ || !accepts(std::string_view(value, close - value))) {
            return false;
        }
        next_ = close + 1;
        return true;
    }

    const char* begin_;
    const char* next_;
    const char* end_;
    BlockBuilder& builder_;
    UnitBuffer& strings_;
    std::vector<std::string_view> open_;   // The names of the open elements, the innermost one's last.
    std::vector<std::string_view> names_;  // Of the attributes of the element being read.
};

}  // namespace

bool ScanPage(std::string_view text, BlockBuilder& builder) {
    // Expat refuses a page that its length cannot count.
    return text.size() <= std::numeric_limits<int>::max() && Scanner(text, builder).Scan();
}

}  // namespace qd::dom
