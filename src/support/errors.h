#pragma once

#include <cstdint>
#include <exception>

#include "qd/filter.h"

namespace qd {

enum class Result : int32_t {
    Ok = QD_OK,
    NoPages = QD_NO_PAGES,
    BadAttachmentList = QD_BAD_ATTACHMENT_LIST,
    OutOfMemory = QD_OUT_OF_MEMORY,
    AttachmentUnreadable = QD_ATTACHMENT_UNREADABLE,
    WriteFailed = QD_WRITE_FAILED,
    Failure = QD_FAILURE,
    BadPage = QD_BAD_PAGE,
    FontNotEmbeddable = QD_FONT_NOT_EMBEDDABLE,
    SigningFailed = QD_SIGNING_FAILED,
    TimestampFailed = QD_TIMESTAMP_FAILED,
    PDFALimit = QD_PDFA_LIMIT,
};

}  // namespace qd

namespace vk {

// Ends the export with a result code.
struct exception : std::exception {
    explicit exception(qd::Result code) : result(code) {}

    qd::Result result;
};

// A processor fault during an export.
struct structured_exception : std::exception {
    structured_exception(uint32_t faultCode, void* faultAddress) : code(faultCode), address(faultAddress) {}

    uint32_t code;
    void* address;
};

}  // namespace vk

namespace qd {

[[noreturn]] inline void ThrowError(Result result) {
    throw vk::exception(result);
}

}  // namespace qd
