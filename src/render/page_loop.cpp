/*
 * Takes the pages one by one, each parsed, rendered and ended before the next is fetched; the
 * first must already be in pageSlot_.
 */
#include "export/exporter.h"
#include "export/module_state.h"
#include "support/errors.h"

namespace qd {

void PDFExporter::ExportPages() {
    parser_ = std::make_unique<SVGParser>(GetModuleState().module);
    do {
        const SVGElementPtr root = parser_->Parse(pageSlot_.Handle(), pageSlot_.size());
        if (!root) {
            ThrowError(Result::BadPage);
        }
        BeginPageState(*root);
        BeginPage(*root);
        RenderElement(root);
        EndPage();
    } while (FetchNextPage());
}

void PDFExporter::BeginPageState(SVGElement& root) {
    walk_.open.assign(1, OpenElement());
    walk_.referencedElements = 0;
    walk_.definitions = {};
    // Collected before rendering, so that a definition may follow its use.
    walk_.definitions.CollectDefs(root);
}

}  // namespace qd
