// Whole pages through QD_Export. A form feed separates pages. Result 0 must mean a sound file.

#include <algorithm>
#include <random>

#include "host/input.h"
#include "modes.h"
#include "platform/font_testing.h"
#include "support/bytes.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

using Lines = std::vector<std::string>;

// Changes pages so that they mostly stay well-formed XML. The seeds have one tag on each line.
class PageMutator {
public:
    explicit PageMutator(unsigned seed) : random_(seed) {}

    size_t Below(size_t limit) { return random_() % limit; }

    // Makes at most one edit: about half the time to a value, a sixth to copy an attribute, a
    // twelfth to drop a line, and otherwise to insert the donor's line or wrap this one in it. The
    // donor may be the same vector as lines.
    void Mutate(Lines& lines, const Lines& donor) {
        const size_t index = Below(lines.size());
        const std::string& other = donor[Below(donor.size())];
        const bool isEndTag = other.starts_with("</");
        const bool standsAlone = !isEndTag && (other.ends_with("/>") || other.find("</") != std::string::npos);
        if (Below(2) == 0) {
            MutateValue(lines[index]);
        } else if (Below(3) == 0) {
            CopyAttribute(other, lines[index]);
        } else if (Below(4) == 0 && index > 0) {
            // Index 0 is excluded, so at least one line remains.
            lines.erase(lines.begin() + index);
        } else if (standsAlone) {
            lines.insert(lines.begin() + index, other);
        } else if (other.starts_with('<') && !isEndTag) {
            // The name for the end tag runs from behind the opening bracket to the first space or
            // closing bracket, so a start tag of g with attributes gets an end tag of g. Both land
            // on one line and later move together.
            lines[index] = other + lines[index] + "</" + other.substr(1, other.find_first_of(" >") - 1) + ">";
        }
    }

private:
    // A number within an attribute's value or an element's text, or else all of it.
    void MutateValue(std::string& line) {
        static const Lines kNumbers = {"0",   "1",     "-1",         "2",           "3",    "5",     "20",   "600",
                                       "1e9", "32768", "2147483647", "-2147483648", "3e38", "-3e38", "1e-30"};
        const size_t from = Below(line.size() + 1);
        // A start within a number replaces only the digits from there on: 1440 hit at its second
        // digit becomes 15 when 5 is drawn.
        if (const size_t digits = line.find_first_of("0123456789", from);
            digits != std::string::npos && Below(2) == 0) {
            line.replace(digits, line.find_first_not_of("0123456789", digits) - digits,
                         kNumbers[Below(kNumbers.size())]);
        } else if (const size_t opener = line.find_first_of("=>", from); opener < line.size() - 1) {
            // Steps over the equals sign and the opening quote, or over the bracket alone. The
            // opener is not the line's last character, so start is at most the line's size and
            // substr cannot throw.
            const size_t start = opener + (line[opener] == '=' ? 2 : 1);
            const size_t length = line.find_first_of("\"<", start) - start;
            std::string value = line.substr(start, length);
            const size_t size = value.size();
            // The mutator works in place and needs room to grow: its limit is the old size plus
            // 16.
            value.resize(size + 16);
            value.resize(LLVMFuzzerMutate(reinterpret_cast<uint8_t*>(value.data()), size, value.size()));
            // Drops what would end the value or split the line, such as a quote or a line feed.
            std::erase_if(value, [](unsigned char c) { return c < ' ' || c == '<' || c == '"'; });
            line.replace(start, length, value);
        }
    }

    void CopyAttribute(const std::string& from, std::string& to) {
        // The copy starts at the space before the attribute's name, so the separator comes along
        // when it is inserted behind the target's name.
        const size_t equals = from.find("=\"", Below(from.size() + 1));
        const size_t start = from.rfind(' ', equals);
        const size_t tagEnd = to.find_first_of(" />", 1);
        if (equals != std::string::npos && start != std::string::npos && tagEnd != std::string::npos) {
            to.insert(tagEnd, from.substr(start, from.find('"', equals + 2) + 1 - start));
        }
    }

    std::minstd_rand random_;
};

// Empty input gives one empty piece, and n separators give n + 1 pieces. The result is never
// empty, which Below needs for its modulo.
Lines Split(const uint8_t* data, size_t size, char separator) {
    Lines pieces(1);
    for (const char c : std::string(data, data + size)) {
        if (c == separator) {
            pieces.emplace_back();
        } else {
            pieces.back() += c;
        }
    }
    return pieces;
}

// Cuts the text at maxSize. No line feed is added while the text is empty, so leading empty lines
// vanish.
size_t Join(const Lines& lines, uint8_t* out, size_t maxSize) {
    std::string text;
    for (const std::string& line : lines) {
        text += (text.empty() ? "" : "\n") + line;
    }
    return text.copy(reinterpret_cast<char*>(out), maxSize);
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    PageMutator mutator(seed);
    if (mutator.Below(10) == 0) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    Lines lines = Split(data, size, '\n');
    mutator.Mutate(lines, lines);
    return Join(lines, data, maxSize);
}

extern "C" size_t LLVMFuzzerCustomCrossOver(const uint8_t* data, size_t size, const uint8_t* donor, size_t donorSize,
                                            uint8_t* out, size_t maxSize, unsigned seed) {
    Lines lines = Split(data, size, '\n');
    PageMutator(seed).Mutate(lines, Split(donor, donorSize, '\n'));
    return Join(lines, out, maxSize);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A tiny font answers for the default family: reading and subsetting a real one would take most of the time.
    static const qd::platform::testing::TemporaryFont kDefaultFont(
        u"Arial", qd::AsBytes(qd::host::ReadWholeFile(QD_SOURCE_DIR "/fuzz/seeds/font/truetype.ttf")));
    qd::test::Request request = qd::test::RequestInMode(size);
    // XML 1.0 allows no form feed, so the separator cannot occur within a well-formed page.
    request.pages = Split(data, size, '\f');
    request.base = u"C:\\docs";
    qd::test::Export(request);
    return 0;
}
