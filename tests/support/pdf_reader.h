#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/qpdf.h"

namespace qd::test {

// A document as qpdf reads it, with no attempt at repair. The objects that it returns live as long as it does.
class PdfReader {
public:
    explicit PdfReader(const std::string& bytes, const std::string& password = "");

    QPDF& Qpdf() const { return *qpdf_; }
    QPDFObjectHandle Catalog() const { return qpdf_->getRoot(); }
    // Pages are counted from 1.
    QPDFObjectHandle Page(int number = 1) const { return qpdf_->getAllPages().at(number - 1); }
    std::string Content(int page = 1) const;
    // The dictionaries and streams with this entry, such as "/Subtype" "/Image", in the order of their numbers.
    std::vector<QPDFObjectHandle> FindAll(const std::string& key, const std::string& name) const;

private:
    std::shared_ptr<std::string> bytes_;
    std::shared_ptr<QPDF> qpdf_;
};

// Decrypted and inflated. JPEG data stays as it is.
std::string StreamData(QPDFObjectHandle stream);

// Follows keys and array indices through dictionaries and streams: At(page, "/Annots/0/A/URI"). Null when there is
// none.
QPDFObjectHandle At(QPDFObjectHandle object, const std::string& path);

}  // namespace qd::test
