#pragma once

namespace qd {

enum class PDFVersion { V14, V17 };
enum class PDFALevel { None, A1, A3 };

// PDF/A-1 always goes with version 1.4, and PDF/A-3 with 1.7.
struct Conformance {
    bool IsPDFA() const { return level != PDFALevel::None; }
    bool AllowsTransparency() const { return level != PDFALevel::A1; }
    bool AllowsSixteenBitSamples() const { return level != PDFALevel::A1; }

    PDFVersion version = PDFVersion::V14;
    PDFALevel level = PDFALevel::None;
};

}  // namespace qd
