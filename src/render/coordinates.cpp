#include "export/exporter.h"

namespace qd {

void PDFExporter::WriteMatrix(const Matrix& m) {
    std::string& out = content_.Current();
    // Every shape without a transform of its own writes this one: the bytes that the loop would give.
    if (m == Matrix{}) {  // A zero of either sign is written "0".
        out += "1 0 0 1 0 0 cm\n";
        return;
    }
    for (const float value : {m.a, m.b, m.c, m.d, m.e / kTwipsPerPoint, m.f / kTwipsPerPoint}) {
        AppendSignificant(out, value);
        out += ' ';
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
