/*
 * Opens a PDF held in memory through qpdf and looks up its content and objects. Content and
 * StreamData give decoded bytes, while At walks from an object to a nested value and yields null
 * where the way ends, so callers can chain lookups without checking each level.
 */
#include "support/pdf_reader.h"

namespace qd::test {

PdfReader::PdfReader(const std::string& bytes, const std::string& password)
    : bytes_(std::make_shared<std::string>(bytes)), qpdf_(QPDF::create()) {
    // With recovery on, qpdf would rebuild a damaged cross-reference table and so hide the damage.
    qpdf_->setAttemptRecovery(false);
    qpdf_->setSuppressWarnings(true);
    // qpdf reads from this buffer without copying it, so bytes_ must last as long as qpdf_.
    qpdf_->processMemoryFile("export", bytes_->data(), bytes_->size(), password.c_str());
}

std::string PdfReader::Content(int page) const {
    std::string content;
    for (const QPDFObjectHandle& stream : Page(page).getPageContents()) {
        content += StreamData(stream);
    }
    return content;
}

std::vector<QPDFObjectHandle> PdfReader::FindAll(const std::string& key, const std::string& name) const {
    std::vector<QPDFObjectHandle> found = qpdf_->getAllObjects();
    std::erase_if(found, [&](const QPDFObjectHandle& object) { return !At(object, key).isNameAndEquals(name); });
    return found;
}

std::string StreamData(QPDFObjectHandle stream) {
    const bool isJpeg = At(stream, "/Filter").isNameAndEquals("/DCTDecode");
    const auto data = isJpeg ? stream.getRawStreamData() : stream.getStreamData();
    return data->getSize() == 0 ? "" : std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

QPDFObjectHandle At(QPDFObjectHandle object, const std::string& path) {
    for (size_t start = 0; start < path.size();) {
        const size_t end = std::min(path.find('/', start + 1), path.size());
        const std::string step = path.substr(start, end - start);
        start = end;
        if (object.isStream()) {
            object = object.getDict();
        }
        // Digits are an index in arrays only; in a dictionary "/0" is an ordinary key. An index
        // past the end gives null.
        if (object.isArray() && step.find_first_not_of("/0123456789") == std::string::npos) {
            const int index = std::stoi(step.substr(1));
            object = index < object.getArrayNItems() ? object.getArrayItem(index) : QPDFObjectHandle::newNull();
        } else {
            object = object.isDictionary() ? object.getKey(step) : QPDFObjectHandle::newNull();
        }
    }
    return object;
}

}  // namespace qd::test
