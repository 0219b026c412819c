/*
 * Turns the program's arguments into a Command: option handlers registered with CLI11 fill its
 * Document, the list of source files and the owners of open files and certificates. Parsing runs
 * those handlers, which convert text to numbers or UTF-16 and read the files that options name.
 * Signing keys are loaded afterwards, and then options that change nothing are collected as
 * warnings. The handlers hold references into the Command and the signing arguments, so both must
 * stay in place until parsing ends. Input that cannot be used ends in a UsageError, and a request
 * for help in an empty result.
 */
#include "host/command_line.h"

#include <CLI/CLI.hpp>
#include <array>
#include <charconv>
#include <filesystem>

#include "host/input.h"

namespace qd::host {
namespace {

using Handler = std::function<void(const std::string&)>;

constexpr int kDecimal = 10;
constexpr int kHexadecimal = 16;

// Takes the whole text or nothing: from_chars stops at the first character that is no digit, so
// "12px" leaves `end` short of the text's end and is refused. Empty text, a sign, a leading space
// and a value beyond 32 bits are refused too.
uint32_t ParseUnsigned(std::string_view text, int base, const std::string& complaint) {
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.begin(), text.end(), value, base);
    if (error != std::errc() || end != text.end()) {
        throw UsageError(complaint);
    }
    return value;
}

// "11906x16838" gives a width of 11906 and a height of 16838. Without an "x" the first substr
// takes the whole text and the height is parsed from "", which throws. A second "x" stays in the
// height and fails there. Zero passes, and counts in the Document as not given.
void ParsePageSize(std::string_view text, Document& document) {
    const std::string complaint = "--page-size takes WIDTHxHEIGHT in twips";
    const size_t cross = text.find('x');
    document.pageWidth = ParseUnsigned(text.substr(0, cross), kDecimal, complaint);
    document.pageHeight = ParseUnsigned(cross != std::string::npos ? text.substr(cross + 1) : "", kDecimal, complaint);
}

// Text of another length is swapped for "", which ParseUnsigned refuses, so "FFF" gets the same
// complaint as "GGGGGG".
uint32_t ParseBackground(std::string_view text) {
    constexpr size_t kDigits = 6;
    const uint32_t rgb = ParseUnsigned(text.size() == kDigits ? text : "", kHexadecimal, "--background takes RRGGBB");
    // Swaps red and blue, so that red ends up in the lowest byte: FF8000 becomes 0x0080FF.
    return (rgb & 0xFF) << 16 | (rgb & 0xFF00) | rgb >> 16;
}

// The prefix is cut off here because from_chars does not accept one, even in base 16. "0x1F" gives
// 31, and "0x" alone leaves an empty text, which is refused.
uint32_t ParsePermissions(std::string_view text) {
    const bool hexadecimal = text.starts_with("0x") || text.starts_with("0X");
    return ParseUnsigned(text.substr(hexadecimal ? 2 : 0), hexadecimal ? kHexadecimal : kDecimal,
                         "--permissions takes a number, decimal or 0x...");
}

// Splits at the first "=", which stays with the key, so "name=a=b" sets the name "a=b". Without an
// "=", npos + 1 wraps to 0: the key is empty, matches nothing and ends in the error. A key given
// twice keeps its last value.
void SetAttachmentField(Attachment& attachment, const std::string& field) {
    const size_t equals = field.find('=');
    const std::string key = field.substr(0, equals + 1);
    const std::string value = field.substr(equals + 1);
    if (key == "name=") {
        attachment.name = ToUtf16(value, "an attachment's name");
    } else if (key == "description=") {
        attachment.description = ToUtf16(value, "an attachment's description");
    } else if (key == "relationship=") {
        attachment.relationship = ToUtf16(value, "an attachment's relationship");
    } else if (key == "mime=") {
        attachment.mimeType = ToUtf16(value, "an attachment's MIME type");
    } else if (key == "xmp=") {
        attachment.xmp = ReadTextFile(value);
        // Text that is all white space is erased whole, since npos + 1 is 0, and then counts as no
        // metadata.
        attachment.xmp.erase(attachment.xmp.find_last_not_of(u" \t\r\n") + 1);  // The filter wants it to end in ">".
    } else {
        throw UsageError("--attach does not know \"" + field + "\"");
    }
}

// The first ";" ends the path and each later one ends a field, so neither a path nor a value can
// contain one. The path goes into the sources and the attachment into the document together,
// because messages look up an attachment's path by its index.
void AddAttachment(const std::string& argument, Command& command) {
    const std::string path = argument.substr(0, argument.find(';'));
    command.sources.attachments.push_back(path);
    Attachment& attachment = command.document.attachments.emplace_back();
    // The default, set before the fields are read so that name= can replace it.
    attachment.name = ToUtf16(std::filesystem::path(path).filename().string(), "an attachment's name");
    // For "a.csv;mime=text/csv" the separator starts at 5 and the field at 6. The next search
    // gives npos, so the field runs to the end of the argument and the loop stops. A ";" at the
    // very end yields an empty field, which SetAttachmentField refuses.
    for (size_t separator = path.size(); separator < argument.size();) {
        const size_t start = separator + 1;
        separator = argument.find(';', start);
        SetAttachmentField(attachment, argument.substr(start, separator - start));
    }
    std::error_code ignored;
    // With an error code, a path that cannot be examined gives false instead of an exception, and
    // falls through to the read below.
    if (std::filesystem::is_regular_file(path, ignored)) {
        attachment.file = CreateFileA(path.c_str(), QD_FILE_READ);
    }
    // The handle is still invalid if the path is no regular file or could not be opened. Otherwise
    // the Command takes ownership, while the attachment keeps only the bare handle, which is good
    // for as long as the Command's owner lives.
    if (attachment.file != INVALID_HANDLE_VALUE) {
        command.attachedFiles.emplace_back(attachment.file);
    } else {
        attachment.data = ReadWholeFile(path);  // A pipe has no size to ask for; anything else reports its error here.
    }
}

// Each occurrence takes exactly one value, which CLI11 passes to the handler. The option is
// returned so that callers can chain take_all, excludes or another type name; without take_all,
// CLI11 refuses an option given twice.
CLI::Option* AddOption(CLI::App& app, const std::string& name, const std::string& type, const std::string& help,
                       const Handler& handler) {
    return app.add_option(name, help)->expected(1)->type_name(type)->each(handler);
}

// The name is captured by value, since callers pass a temporary string that is gone when the
// handler runs. The text is captured by reference and must outlive parsing.
CLI::Option* AddText(CLI::App& app, const std::string& name, const std::string& help, std::u16string& text) {
    return AddOption(app, name, "TEXT", help, [&text, name](const std::string& value) { text = ToUtf16(value, name); });
}

// An empty password would send the document out open, where the option promises that it is encrypted.
CLI::Option* AddPassword(CLI::App& app, const std::string& name, const std::string& help, std::u16string& password,
                         std::string& source) {
    // The captured references lead to members of the Command, not to anything local to this call,
    // so they still hold when the handler runs.
    return AddOption(app, name, "FILE", help, [&](const std::string& path) {
        source = path;
        password = ToUtf16(ReadPasswordFile(path), path);
        if (password.empty()) {
            throw UsageError(path + " holds no password");
        }
    });
}

void AddDocumentOptions(CLI::App& app, Command& command) {
    Document& document = command.document;
    AddText(app, "--title", "The document's title", document.title);
    AddText(app, "--author", "Its author", document.author);
    AddText(app, "--subject", "Its subject", document.subject);
    AddText(app, "--creator", "The program that made it", document.creator);
    AddText(app, "--keywords", "Its keywords", document.keywords);
    AddText(app, "--created", "When it was made", document.created)->type_name("ISO-8601");
    AddText(app, "--modified", "When it was last changed", document.modified)->type_name("ISO-8601");
    AddOption(app, "--page-size", "WxH", "The size in twips of pages that give none (default: A4)",
              [&](const std::string& text) { ParsePageSize(text, document); });
    AddOption(app, "--background", "RRGGBB", "The colour behind every page",
              [&](const std::string& text) { document.background = ParseBackground(text); });
    app.add_flag("--pdfa", document.pdfa, "Write PDF/A-1, or PDF/A-3 with a structure or attachments");
    AddOption(app, "--structure", "FILE.json", "Tag the document, with this logical structure",
              [&](const std::string& path) {
                  command.sources.structure = path;
                  // The newline keeps the structure from being empty when the file is, as an empty
                  // structure counts as not given. White space at the end means nothing in JSON.
                  document.structure = ReadWholeFile(path) + '\n';
              });
}

// CLI11 looks up the name given to excludes at once and throws if it is unknown, so
// AddDocumentOptions, which defines --pdfa, has to run before this and the functions that follow.
void AddInteractiveOptions(CLI::App& app, Command& command) {
    Document& document = command.document;
    AddText(app, "--base", "The folder or address that link targets are made relative to", document.base);
    AddOption(app, "--script", "FILE", "Add document-level JavaScript (repeatable)",
              [&](const std::string& path) { document.scripts.push_back(ReadTextFile(path)); })
        ->take_all()
        ->excludes("--pdfa");
    AddOption(app, "--attach", "'FILE[;name=..][;description=..][;relationship=..][;mime=..][;xmp=FILE]'",
              "Embed a file (repeatable)", [&](const std::string& argument) { AddAttachment(argument, command); })
        ->take_all();
}

void AddSecurityOptions(CLI::App& app, Command& command) {
    Document& document = command.document;
    AddPassword(app, "--user-password-file", "Encrypt, with the password that opens the document",
                document.userPassword, command.sources.userPassword)
        ->excludes("--pdfa");
    AddPassword(app, "--owner-password-file", "Encrypt, with the password that allows everything",
                document.ownerPassword, command.sources.ownerPassword)
        ->excludes("--pdfa");
    AddOption(app, "--permissions", "N", "What the user may do when there is an owner password (see qd/records.h)",
              [&](const std::string& text) { document.securityOptions = ParsePermissions(text); });
    AddText(app, "--timestamp", "The RFC 3161 server for every signature", document.timestampUrl)->type_name("URL");
}

// The keys are read once the whole command line is known, since their password may come last.
struct SigningArguments {
    // Unset when --sign is not given, which leaves the document's certificate null.
    std::optional<std::string> mainKey;
    // NAME=FILE.p12 as typed, split only when the keys are loaded.
    std::vector<std::string> fields;
    std::string password;
};

void AddSigningOptions(CLI::App& app, SigningArguments& arguments) {
    AddOption(app, "--sign", "FILE.p12", "Sign the document invisibly with this key and certificate",
              [&](const std::string& path) { arguments.mainKey = path; });
    AddOption(app, "--sign-field", "NAME=FILE.p12", "Sign a signature field of the pages (repeatable)",
              [&](const std::string& argument) { arguments.fields.push_back(argument); })
        ->take_all()
        ->excludes("--pdfa");
    AddOption(app, "--key-password-file", "FILE", "The password of every key",
              [&](const std::string& path) { arguments.password = ReadPasswordFile(path); });
}

// Runs after parsing, when the password and the timestamp server are final. Each key file is read
// and opened with the one password, which is empty if none was given.
void LoadSigningKeys(const SigningArguments& arguments, Command& command) {
    const auto load = [&](const std::string& path) {
        const std::string data = ReadWholeFile(path);
        OwnedCertificate context(CertCreateContextFromPkcs12(data.data(), data.size(), arguments.password.c_str(), 0));
        if (!context) {
            throw UsageError("cannot read " + path +
                             ": wrong password, or not PKCS #12 with a key and its certificate");
        }
        // The Command owns the certificate and the document gets a bare pointer to it. The pointer
        // survives growth of the vector, which moves the owners and not the certificates.
        return command.certificates.emplace_back(std::move(context)).get();
    };
    Document& document = command.document;
    if (arguments.mainKey) {
        document.certificate = load(*arguments.mainKey);
    }
    for (const std::string& argument : arguments.fields) {
        // The first "=" splits, so a file's path may contain one but a field's name may not:
        // "Sig1=a=b.p12" signs Sig1 with a=b.p12. An empty name is refused.
        const size_t equals = argument.find('=');
        if (equals == 0 || equals == std::string::npos) {
            throw UsageError("--sign-field takes NAME=FILE.p12");
        }
        document.fieldSignatures.push_back({ToUtf16(argument.substr(0, equals), "a signature field's name"),
                                            load(argument.substr(equals + 1)), document.timestampUrl});
    }
}

// Whether the filter takes the text for a date: ISO 8601, from "2024" to "2024-05-06T07:08:09.5+02:00", in the years
// 1601 to 9999.
bool IsDate(std::u16string_view text) {
    // The lambdas below consume the text from its front and clear `valid` at the first fault. The
    // min covers text of spaces only, where the search gives npos and substr would throw.
    text = text.substr(std::min(text.find_first_not_of(u' '), text.size()));
    text = text.substr(0, text.find_last_not_of(u' ') + 1);
    bool valid = true;
    const auto atDigit = [&] { return !text.empty() && text[0] >= u'0' && text[0] <= u'9'; };
    const auto accept = [&](char16_t c) {
        const bool present = text.starts_with(c);
        text.remove_prefix(present ? 1 : 0);
        return present;
    };
    // Reads exactly the given count of digits: fewer clear `valid`, and further ones stay in the
    // text, to fail at whatever is expected next. The value comes back even when it is out of
    // range, so callers must look at `valid` before they use it as an index.
    const auto number = [&](int digits, int low, int high) {
        int value = 0;
        for (; digits > 0 && atDigit(); --digits, text.remove_prefix(1)) {
            value = value * kDecimal + (text[0] - u'0');
        }
        valid = valid && digits == 0 && value >= low && value <= high;
        return value;
    };
    // Hours and minutes are required. Seconds may follow, a fraction only after seconds, and then
    // an offset with both hours and minutes, a "Z" or nothing. A 60th second is refused.
    const auto time = [&] {
        constexpr int kLastHour = 23;
        constexpr int kLastMinute = 59;
        number(2, 0, kLastHour);
        valid = valid && accept(u':');
        number(2, 0, kLastMinute);
        if (accept(u':')) {
            number(2, 0, kLastMinute);
            if (accept(u'.')) {
                // Demands one digit after the point; the loop then skips however many more there
                // are.
                number(1, 0, kDecimal - 1);
                while (atDigit()) {
                    text.remove_prefix(1);
                }
            }
        }
        if (accept(u'+') || accept(u'-')) {
            number(2, 0, kLastHour);
            valid = valid && accept(u':');
            number(2, 0, kLastMinute);
        } else {
            accept(u'Z');
        }
    };
    constexpr int kFirstYear = 1601;
    constexpr int kLastYear = 9999;
    constexpr int kMonths = 12;
    constexpr std::array<int, kMonths> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int year = number(4, kFirstYear, kLastYear);
    if (accept(u'-')) {
        const int month = number(2, 1, kMonths);
        if (accept(u'-')) {
            constexpr int kLeapYears = 4;
            constexpr int kCentury = 100;
            constexpr int kLeapCenturies = 400;
            const bool leap = year % kLeapYears == 0 && (year % kCentury != 0 || year % kLeapCenturies == 0);
            // After a bad month such as 13, the upper limit is 0, which no day meets, and kDays.at
            // is not reached, where it would throw. For 2023-02-29 the limit is 29 - 1 = 28, so
            // the date fails; 2000 is a leap year, so 2000-02-29 passes.
            number(2, 1, valid ? kDays.at(month - 1) - (month == 2 && !leap ? 1 : 0) : 0);
            if (accept(u'T')) {
                time();
            }
        }
    }
    // Anything left over fails, such as the time in "2024-05T07:08", since a time is read only
    // after a day.
    return valid && text.empty();
}

void NoteWhatHasNoEffect(const CLI::App& app, Command& command) {
    const Document& document = command.document;
    const auto given = [&](const char* option) { return app.count(option) != 0; };
    // Judged by the loaded certificates, so this is right only after LoadSigningKeys.
    const bool signs = document.certificate != nullptr || !document.fieldSignatures.empty();
    const auto note = [&](const std::string& what) { command.warnings.push_back(what + " has no effect"); };
    for (const char* option : {"--created", "--modified"}) {
        const std::u16string& date = std::string_view(option) == "--created" ? document.created : document.modified;
        // The test for the option comes first because a date that was not given is empty, and
        // IsDate refuses empty text.
        if (given(option) && !IsDate(date)) {
            note(std::string(option) + " \"" + app.get_option(option)->as<std::string>() +
                 "\", which is no ISO 8601 date such as 2024-05-06T07:08:09+02:00,");
        }
    }
    if (given("--permissions") && document.ownerPassword.empty()) {
        note("--permissions without --owner-password-file");
    }
    for (const char* option : {"--timestamp", "--key-password-file"}) {
        if (given(option) && !signs) {
            note(std::string(option) + " without --sign or --sign-field");
        }
    }
    for (size_t i = 0; i < document.attachments.size(); ++i) {
        if (!document.pdfa && !document.attachments[i].relationship.empty()) {
            note("the relationship of " + command.sources.attachments[i] + " without --pdfa");
        }
    }
}

}  // namespace

std::optional<Command> ParseCommandLine(int argc, const char* const* argv) {
    Command command;
    CLI::App app("Exports pages in the host's SVG dialect as one PDF.", "qdpdf");
    app.footer("The exit status is the filter's result code, or 64 for a usage error or an input that cannot be read.");
    app.add_option("pages", command.pages, "The pages, in order")->type_name("PAGE.svg")->required();
    app.add_option("-o,--output", command.output, "Where the document goes, or - for standard output")
        ->type_name("OUT.pdf")
        ->required();
    app.add_flag("--memory", command.memoryOutput, "Have the filter return the document in memory");
    AddDocumentOptions(app, command);
    AddInteractiveOptions(app, command);
    AddSecurityOptions(app, command);
    SigningArguments signing;
    AddSigningOptions(app, signing);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        app.exit(help);
        return std::nullopt;
    } catch (const CLI::ParseError& error) {
        throw UsageError(std::string(error.what()) + " (see --help)");
    }
    LoadSigningKeys(signing, command);
    NoteWhatHasNoEffect(app, command);
    // The owners of files and certificates leave together with the document, so its bare handles
    // and pointers stay valid in the caller's Command.
    return command;
}

}  // namespace qd::host
