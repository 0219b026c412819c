#pragma once

#include "export/exporter.h"

namespace qd {

// Keeps the lines of a long array or dictionary short. Make it where the list opens.
class LineBreaker {
public:
    explicit LineBreaker(PDFExporter& pdf) : pdf_(pdf), lineStart_(pdf.Offset()) {}

    void BeforeItem() {
        if (pdf_.Offset() - lineStart_ > kLineLength) {
            pdf_.WriteNewline();
            lineStart_ = pdf_.Offset();
        }
    }

    void WriteRef(ObjectNumber object) {
        BeforeItem();
        pdf_.WriteRef(object);
    }

private:
    static constexpr uint32_t kLineLength = 128;

    PDFExporter& pdf_;
    uint32_t lineStart_;
};

// "/Key [ 1 0 R 2 0 R]\n"
inline void WriteRefArray(PDFExporter& pdf, Name key, std::span<const ObjectNumber> objects) {
    pdf.WriteArrayBegin(key);
    LineBreaker lines(pdf);
    for (const ObjectNumber object : objects) {
        lines.WriteRef(object);
    }
    pdf.WriteArrayEnd();
}

}  // namespace qd
