#pragma once

#include "export/exporter.h"

namespace qd {

// Keeps the lines of a long array or dictionary short. The first line counts from where it is made.
class LineBreaker {
public:
    explicit LineBreaker(PDFExporter& pdf) : pdf_(pdf), lineStart_(pdf.Offset()) {}

    void BeforeItem() {
        if (pdf_.Offset() - lineStart_ > kLineLength) {
            pdf_.WriteNewline();
            lineStart_ = pdf_.Offset();
        }
    }

    // The rest of an array that has been opened: " 1 0 R 2 0 R]\n".
    void WriteRefsAndEnd(std::span<const ObjectNumber> objects) {
        for (const ObjectNumber object : objects) {
            BeforeItem();
            pdf_.WriteRef(object);
        }
        pdf_.WriteArrayEnd();
    }

private:
    static constexpr uint32_t kLineLength = 128;

    PDFExporter& pdf_;
    uint32_t lineStart_;
};

// "/Key [ 1 0 R 2 0 R]\n"
inline void WriteRefArray(PDFExporter& pdf, Name key, std::span<const ObjectNumber> objects) {
    pdf.WriteArrayBegin(key);
    LineBreaker(pdf).WriteRefsAndEnd(objects);
}

}  // namespace qd
