/*
 * Keeps PDF version and PDF/A level in step, whichever of them is set.
 */
#include "export/exporter.h"

namespace qd {

void PDFExporter::UpdatePDFAMode(bool on) {
    const PDFALevel levelOfVersion = conformance_.version == PDFVersion::V14 ? PDFALevel::A1 : PDFALevel::A3;
    SetPDFAMode(on ? levelOfVersion : PDFALevel::None);
}

void PDFExporter::SetPDFAMode(PDFALevel level) {
    conformance_.level = level;
    // Turning PDF/A off leaves the version alone.
    if (conformance_.IsPDFA()) {
        conformance_.version = level == PDFALevel::A1 ? PDFVersion::V14 : PDFVersion::V17;
    }
}

void PDFExporter::SetConformance(PDFVersion version) {
    // The version must be set first, since the level is derived from it.
    conformance_.version = version;
    UpdatePDFAMode(conformance_.IsPDFA());
}

}  // namespace qd
