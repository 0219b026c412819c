/*
 * Explains a failed export in one line, by going back over the inputs to find the one that the
 * result code does not name. The code selects a search: attachments, passwords and the timestamp
 * address are tested against rules for what the filter accepts, and a page's file is read again
 * and parsed with expat. If a search finds nothing certain, the line falls back to a general text
 * for the code. Nothing here changes the Command, but page files must still be readable for a
 * precise answer.
 */
#include "host/diagnosis.h"

#include <expat.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>

#include "host/input.h"
#include "qd/filter.h"

namespace qd::host {
namespace {

// The default also serves QD_FAILURE and codes not listed, so the result is never null and can be
// appended to a string.
const char* Explain(int result) {
    switch (result) {
        case QD_NO_PAGES:
            return "there are no pages";
        case QD_BAD_ATTACHMENT_LIST:
            return "an attachment is empty, or its name, relationship or metadata cannot be used";
        case QD_OUT_OF_MEMORY:
            return "out of memory";
        case QD_ATTACHMENT_UNREADABLE:
            return "an attachment cannot be read to its end";
        case QD_WRITE_FAILED:
            return "the output cannot be written";
        case QD_BAD_PAGE:
            return "the page cannot be parsed";
        case QD_FONT_NOT_EMBEDDABLE:
            return "PDF/A needs a font that cannot be embedded";
        case QD_SIGNING_FAILED:
            return "signing failed";
        case QD_TIMESTAMP_FAILED:
            return "the timestamp server gave no valid timestamp";
        case QD_PDFA_LIMIT:
            return "PDF/A cannot hold the page: PDF/A-3 allows pages of 3 to 14,400 points each way, and PDF/A-1 "
                   "coordinates within 32,767 points";
        default:
            return "a value on the page or in the settings cannot be used, or a limit is exceeded";
    }
}

// ASCII only and independent of the locale, so an accented letter is no letter here.
bool IsLetterOrDigit(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

char16_t Lower(char16_t c) {
    constexpr char16_t kToLower = u'a' - u'A';
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + kToLower) : c;
}

std::u16string Lowered(std::u16string_view text) {
    std::u16string lower(text);
    std::ranges::transform(lower, lower.begin(), Lower);
    return lower;
}

// The characters that readers take a name or a password in: those of PDFDocEncoding.
bool HasPdfDocCode(char16_t c) {
    // The characters of the encoding whose Unicode values lie above 0xFF, found by search.
    constexpr std::u16string_view kBeyondLatin1 = u"˘ˇˆ˙˝˛˚˜•†‡…—–ƒ⁄‹›−‰„“”‘’‚™ﬁﬂŁŒŠŸŽıłœšž€";
    constexpr char16_t kSoftHyphen = 0xAD;
    constexpr char16_t kFirstAccent = 0x18;
    // Takes 0x01 to 0x17, printable ASCII, and Latin-1 above 0xA0 without the soft hyphen. The
    // codes from 0x18 to 0x1F are accents in PDFDocEncoding and 0xA0 is the euro sign, so the
    // Unicode characters with those values have no place in it. "é" (0xE9) passes; "Ж" (0x416)
    // does not.
    return (c > 0 && c < kFirstAccent) || (c >= u' ' && c <= u'~') || (c > 0xA0 && c <= 0xFF && c != kSoftHyphen) ||
           kBeyondLatin1.find(c) != std::u16string_view::npos;
}

// One of the standard relationships, or a name of its own under a prefix of four characters.
bool IsRelationship(std::u16string_view text) {
    // In lower case, because the text is lowered before it is compared.
    constexpr std::u16string_view kStandard[] = {u"alternative", u"data", u"source", u"supplement", u"unspecified"};
    constexpr size_t kPrefixLength = 4;
    const auto isPrefixChar = [](char16_t c) { return IsLetterOrDigit(c) || c == u'_'; };
    // The length is tested first, so the index and the substr stay within the text. "abcd_x" has
    // six characters and passes; "abcd_" has five, with nothing after the prefix, and fails.
    const bool ownName = text.size() > kPrefixLength + 1 && text[kPrefixLength] == u'_' &&
                         std::ranges::all_of(text.substr(0, kPrefixLength), isPrefixChar);
    // Empty text passes, as it means that no relationship was given.
    return text.empty() || (std::ranges::all_of(text, HasPdfDocCode) &&
                            (std::ranges::find(kStandard, Lowered(text)) != std::end(kStandard) || ownName));
}

// Type and subtype, each a token of RFC 2045, and in PDF/A of letters, digits and "-+._" only, as the filter wants.
bool IsMimeType(std::u16string_view text, bool forPDFA) {
    constexpr std::u16string_view kSeparators = u"()<>@,;:\\\"/[]?=";
    const auto isTokenChar = [&](char16_t c) {
        return forPDFA ? IsLetterOrDigit(c) || std::u16string_view(u"-+._").find(c) != std::u16string_view::npos
                       : c > u' ' && c < 0x7F && kSeparators.find(c) == std::u16string_view::npos;
    };
    const auto isToken = [&](std::u16string_view token) {
        return !token.empty() && std::ranges::all_of(token, isTokenChar);
    };
    // Splits at the first slash. A second one fails in the subtype, as neither set of characters
    // has it. "image/svg+xml" passes under both rules, "text/csv;header" under neither because of
    // the ";", and empty text passes as not given.
    const size_t slash = text.find(u'/');
    return text.empty() ||
           (slash != std::u16string_view::npos && isToken(text.substr(0, slash)) && isToken(text.substr(slash + 1)));
}

// Without inline data, the file decides. An attachment with neither counts as empty, such as a
// pipe that delivered nothing; a file whose size cannot be obtained does not, so it is not blamed
// without proof.
bool IsEmpty(const Attachment& attachment) {
    int64_t size = 0;
    return attachment.data.empty() &&
           (attachment.file == INVALID_HANDLE_VALUE || (GetFileSizeEx(attachment.file, &size) && size == 0));
}

// Compares only the two ends of the text and does not parse what lies between. White space around
// the element would fail; AddAttachment has already cut it from the end.
bool IsDescriptionBlock(std::u16string_view xmp) {
    return xmp.starts_with(u"<rdf:Description") && (xmp.ends_with(u"/>") || xmp.ends_with(u"</rdf:Description>"));
}

// In the order in which the filter checks them: each entry, then the metadata of all.
std::optional<std::string> FindAttachmentFault(const Command& command) {
    const std::vector<Attachment>& attachments = command.document.attachments;
    // Sources and attachments are filled in step, so one index serves both.
    const auto at = [&](size_t i) { return "--attach " + command.sources.attachments[i] + ": "; };
    for (size_t i = 0; i < attachments.size(); ++i) {
        // Checked for PDF/A only, as a relationship has no effect otherwise.
        if (command.document.pdfa && !IsRelationship(attachments[i].relationship)) {
            return at(i) +
                   "relationship= takes Alternative, Data, Source, Supplement, Unspecified, or a name of its own: four "
                   "letters, digits or _, then _ and more";
        }
        if (!IsMimeType(attachments[i].mimeType, command.document.pdfa)) {
            return at(i) + "mime= is no MIME type: it takes TYPE/SUBTYPE, such as text/csv, without parameters" +
                   (command.document.pdfa ? ", and under --pdfa of letters, digits and - + . _ only" : "");
        }
        if (IsEmpty(attachments[i])) {
            return at(i) + "the file is empty";
        }
    }
    std::vector<size_t> withXmp;
    for (size_t i = 0; i < attachments.size(); ++i) {
        if (!attachments[i].xmp.empty()) {
            withXmp.push_back(i);
        }
    }
    const auto bad = std::ranges::find_if(withXmp, [&](size_t i) { return !IsDescriptionBlock(attachments[i].xmp); });
    // Metadata with bad ends is blamed directly. If all ends look right but just one attachment
    // has metadata, that one is named by elimination. With two or more there is no telling which
    // is at fault, so none is named.
    if (bad != withXmp.end() || withXmp.size() == 1) {
        return at(bad != withXmp.end() ? *bad : withXmp.front()) +
               "the xmp= file holds no single rdf:Description element";
    }
    return std::nullopt;
}

std::optional<std::string> FindPasswordFault(const Command& command) {
    // Pairs of references, so the passwords are not copied.
    const std::pair<const std::u16string&, const std::string&> passwords[] = {
        {command.document.userPassword, command.sources.userPassword},
        {command.document.ownerPassword, command.sources.ownerPassword}};
    for (const auto& [password, source] : passwords) {
        const auto found = std::ranges::find_if_not(password, HasPdfDocCode);
        if (found != password.end()) {
            // Gives the position, counted from 1 in UTF-16 units, and not the character itself, so
            // that no part of the password shows up in the message.
            return "the password in " + source + " has a character that PDFDocEncoding lacks (character " +
                   std::to_string(found - password.begin() + 1) + "), and a password may use only its characters";
        }
    }
    return std::nullopt;
}

// Where expat, which the filter's page reader also trusts, finds the page's first fault.
class PageChecker {
public:
    // Beyond what the filter reads, counting the root.
    static constexpr int kMostLevels = 512;

    // Returns the end of a sentence that starts with the page's name, or nothing if no fault is
    // found. Good for one text per object, since the parser is finished after the final buffer and
    // the depth is not reset.
    std::string Check(std::string_view text) {
        // The parser is null if expat could not allocate it, and XML_Parse takes its length as an
        // int. In both cases the page goes unchecked.
        if (!parser_ || text.size() > std::numeric_limits<int>::max()) {
            return "";
        }
        XML_SetUserData(parser_.get(), this);
        XML_SetElementHandler(parser_.get(), Begin, End);
        if (XML_Parse(parser_.get(), text.data(), static_cast<int>(text.size()), XML_TRUE) != XML_STATUS_OK) {
            // After a stop in Begin, expat's own error says only that parsing was aborted, so the
            // reason is given here.
            const char* reason =
                tooDeep_ ? "elements nest deeper than 512 levels" : XML_ErrorString(XML_GetErrorCode(parser_.get()));
            // Expat counts lines from 1, so a line_ of 0 means that Begin did not stop the parser
            // and expat's own position applies. It counts columns from 0, hence the 1 added.
            return ", line " + std::to_string(line_ != 0 ? line_ : XML_GetCurrentLineNumber(parser_.get())) +
                   ", column " +
                   std::to_string((line_ != 0 ? column_ : XML_GetCurrentColumnNumber(parser_.get())) + 1) +
                   ": the page cannot be parsed: " + reason;
        }
        return "";
    }

private:
    static void Begin(void* data, const char* /*name*/, const char** /*attributes*/) {
        auto& self = *static_cast<PageChecker*>(data);
        // The root is level 1, so the 513th level stops the parser. Expat may still deliver some
        // callbacks after a stop, and the flag keeps the first position from being overwritten.
        if (++self.depth_ > kMostLevels && !self.tooDeep_) {
            self.tooDeep_ = true;
            self.line_ = XML_GetCurrentLineNumber(self.parser_.get());
            self.column_ = XML_GetCurrentColumnNumber(self.parser_.get());
            // XML_FALSE makes the stop final, so XML_Parse returns an error instead of a suspended
            // state.
            XML_StopParser(self.parser_.get(), XML_FALSE);
        }
    }

    static void End(void* data, const char* /*name*/) { --static_cast<PageChecker*>(data)->depth_; }

    // Naming the encoding here overrides the one that the page declares.
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser_{XML_ParserCreate("UTF-8"), XML_ParserFree};
    int depth_ = 0;
    bool tooDeep_ = false;
    XML_Size line_ = 0;
    XML_Size column_ = 0;
};

// A page that is no regular file, such as a pipe, has gone by now.
std::string ExplainPage(const std::string& path) {
    // Starts with its own punctuation, like the other results, because the caller appends it
    // directly to the page's name.
    constexpr std::string_view kUnknown = ": the page cannot be parsed";
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::string(kUnknown);
    }
    std::string text;
    try {
        text = ReadWholeFile(path);
    } catch (const UsageError&) {
        return std::string(kUnknown);
    }
    // A file of nothing but zero bytes becomes empty too, since npos + 1 is 0.
    text.erase(text.find_last_not_of('\0') + 1);  // As the filter reads it.
    if (text.empty()) {
        return ": the page is empty";
    }
    const std::string fault = PageChecker().Check(text);
    // Expat tests only whether the XML is well formed, so a page that it accepts may have been
    // refused for another reason. The general text then stands.
    return fault.empty() ? std::string(kUnknown) : fault;
}

// What the filter takes for a server's address: http or https with a host, where no scheme stands for http.
bool IsServerAddress(std::u16string_view address) {
    const size_t colon = address.find(u':');
    const auto isSchemeChar = [](char16_t c) { return IsLetterOrDigit(c) || c == u'+' || c == u'-' || c == u'.'; };
    // A scheme is a letter followed by letters, digits, "+", "-" or "." up to the first colon. So
    // "host:8080" reads as the scheme "host" and is refused below. The test of the colon comes
    // first and keeps address[0] from being read in empty text.
    const bool hasScheme = colon != std::u16string_view::npos && colon > 0 && Lower(address[0]) >= u'a' &&
                           Lower(address[0]) <= u'z' && std::ranges::all_of(address.substr(0, colon), isSchemeChar);
    std::u16string_view host = address;
    if (hasScheme) {
        const std::u16string scheme = Lowered(address.substr(0, colon));
        if ((scheme != u"http" && scheme != u"https") || !address.substr(colon + 1).starts_with(u"//")) {
            return false;
        }
        // Skips the colon and the two slashes just checked: with "http" the colon is at 4 and the
        // host starts at 7.
        host = address.substr(colon + 3);
    } else {
        // Leading slashes are dropped where there is no scheme. The min turns text of slashes only
        // into an empty host, which fails below.
        host.remove_prefix(std::min(host.find_first_not_of(u"/\\"), host.size()));
    }
    return !host.empty() && std::u16string_view(u"/\\?#").find(host.front()) == std::u16string_view::npos;
}

// Puts "?" for each UTF-16 unit outside printable ASCII, so line breaks and control characters
// cannot split or garble the message.
std::string Printable(std::u16string_view text) {
    std::string shown;
    for (const char16_t c : text) {
        shown += c >= u' ' && c < 0x7F ? static_cast<char>(c) : '?';
    }
    return shown;
}

}  // namespace

std::string ExplainFailure(int result, const Command& command, const PackedStructure* structure, uint32_t page) {
    // Pages count from 1. For 0, or a number past the list, the path stays empty, and so does
    // onPage, which drops the page from the message.
    const std::string pagePath = page != 0 && page <= command.pages.size() ? command.pages[page - 1] : "";
    const std::string onPage = pagePath.empty() ? "" : "page " + std::to_string(page) + " (" + pagePath + ")";
    const std::string code = " (result " + std::to_string(result) + ")";
    const auto generic = [&] { return (onPage.empty() ? "" : onPage + ": ") + Explain(result) + code; };
    switch (result) {
        case QD_BAD_ATTACHMENT_LIST:
            return FindAttachmentFault(command).value_or(Explain(result)) + code;
        case QD_BAD_PAGE:
            return onPage.empty() ? generic() : onPage + ExplainPage(pagePath) + code;
        case QD_TIMESTAMP_FAILED: {
            const std::u16string& url = command.document.timestampUrl;
            // An address that could not be used at all is told apart from a server that failed to
            // answer properly.
            return (IsServerAddress(url)
                        ? "the timestamp server " + Printable(url) + " cannot be reached or gave no valid timestamp"
                        : "--timestamp " + Printable(url) + " is no http:// or https:// address") +
                   code;
        }
        case QD_FAILURE:
            // Passwords are taken after the first page has been asked for, the structure before.
            if (page <= 1) {
                // Once a second page has been asked for, the passwords have been accepted and the
                // fault must lie elsewhere.
                if (const std::optional<std::string> fault = FindPasswordFault(command)) {
                    return *fault + code;
                }
            }
            // With no page asked for yet, the structure is the input to name, if there is one. Its
            // own fault is quoted when it has recorded any.
            if (page == 0 && structure != nullptr) {
                return "the structure file " + command.sources.structure +
                       (structure->Fault().empty() ? " cannot be used" : ": " + structure->Fault()) + code;
            }
            return generic();
        default:
            return generic();
    }
}

}  // namespace qd::host
