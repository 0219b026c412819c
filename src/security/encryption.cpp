#include <climits>
#include <cstring>

#include "export/exporter.h"
#include "export/syntax.h"
#include "support/errors.h"
#include "support/host_memory.h"

namespace qd {
namespace {

// A copy of one of the host's passwords, wiped when it goes. Null is no password.
class Password {
public:
    explicit Password(const char16_t* hostText) {
        if (hostText == nullptr) {
            return;
        }
        // Taking an unreadable password for an empty one would send the document out unprotected.
        const ptrdiff_t length = HostMemory().SafeWcsLen(hostText);
        if (length < 0) {
            ThrowError(Result::Failure);
        }
        text_.resize(length);
        std::memcpy(text_.data(), static_cast<const void*>(hostText), ByteCount());
    }
    ~Password() { SecureZero(text_.data(), ByteCount()); }
    Password(const Password&) = delete;
    Password& operator=(const Password&) = delete;

    std::u16string_view Text() const { return text_; }

private:
    size_t ByteCount() const { return text_.size() * sizeof(char16_t); }

    std::u16string text_;
};

// Readers need these to find the key, so they are the only strings that stay in the clear.
void WriteClearStringEntry(PDFExporter& pdf, std::string_view key, Bytes value) {
    pdf.WriteString(std::string(key) + ' ' + ToLiteralString(AsText(value)) + '\n');
}

}  // namespace

void PDFExporter::SetupEncryption() {
    // Assistive technology reads a tagged document whatever its permissions say: ISO 32000-2 tells readers to ignore
    // the bit, and PDF/UA requires it set.
    const uint32_t options = Settings().securityOptions | (IsTagged() ? QD_ALLOW_ACCESSIBILITY : 0);
    const Password owner((options & QD_IGNORE_OWNER_PASSWORD) != 0 ? nullptr : Settings().ownerPassword);
    const Password user(Settings().userPassword);
    if (!owner.Text().empty() || !user.Text().empty()) {
        encryption_.emplace(user.Text(), owner.Text(), options, document_.fileId);
    }
}

// The data may be the host's or constant, so it is never encrypted where it lies.
Bytes PDFExporter::EncryptObjectData(Bytes data, std::vector<uint8_t>& copy) const {
    if (!encryption_) {
        return data;
    }
    copy.assign(data.begin(), data.end());
    encryption_->Encrypt(objects_.IndexOf(objects_.current), copy);
    return copy;
}

void PDFExporter::WriteEncryptDictionary() {
    if (!encryption_) {
        return;
    }
    objects_.encrypt = BeginDictObject();
    WriteNameEntry(Name::Filter, Name::Standard);
    WriteIntEntry(Name::Length, StandardSecurityHandler::kKeySize * CHAR_BIT);
    WriteIntEntry(Name::R, StandardSecurityHandler::kRevision);
    WriteIntEntry(Name::V, StandardSecurityHandler::kAlgorithmVersion);
    WriteIntEntryLn(Name::P, encryption_->Permissions());
    WriteClearStringEntry(*this, "/O", encryption_->OwnerEntry());
    WriteClearStringEntry(*this, "/U", encryption_->UserEntry());
    EndDictObject();
}

}  // namespace qd
