#include "export/exporter.h"

namespace qd {
namespace {

// A value and the space after it. Most are 0, 1 or -1, as in the matrix of every text, and need no formatting: they are
// written as AppendSignificant writes them, a zero of either sign as "0".
void AppendMatrixValue(std::string& out, float value) {
    if (value == 0) {
        out += "0 ";
    } else if (value == 1) {
        out += "1 ";
    } else if (value == -1) {
        out += "-1 ";
    } else {
        AppendSignificant(out, value);
        out += ' ';
    }
}

}  // namespace

void PDFExporter::WriteMatrix(const Matrix& m) {
    std::string& out = content_.Current();
    // Every shape without a transform of its own writes this one: the bytes that the loop would give.
    if (m == Matrix{}) {  // A zero of either sign is written "0".
        out += "1 0 0 1 0 0 cm\n";
        return;
    }
    for (const float value : {m.a, m.b, m.c, m.d, m.e / kTwipsPerPoint, m.f / kTwipsPerPoint}) {
        AppendMatrixValue(out, value);
    }
    out += "cm\n";
}

void PDFExporter::WriteClip(std::string_view path, FillRule rule) {
    ContentWrite(path);
    ContentWrite(rule == FillRule::NonZero ? "W n\n" : "W* n\n");
}

void PDFExporter::ApplyTransform(const Matrix& matrix) {
    WriteMatrix(matrix);
    Style().Accumulate(matrix);
}

void PDFExporter::ApplyOwnTransform() {
    if (const std::optional<Matrix> transform = Style().Transform()) {
        if (!walk_.Top().transformWritten) {
            WriteMatrix(*transform);
        }
        Style().Accumulate(*transform);
    }
}

}  // namespace qd
