#include "export/exporter.h"
#include "export/module_state.h"
#include "export/support/errors.h"

namespace qd {

void PDFExporter::ExportPages() {
    parser_ = std::make_unique<SVGParser>(GetModuleState().module);
    do {
        const SVGElementPtr root = parser_->Parse(pageSlot_.Handle(), pageSlot_.size());
        if (!root) {
            ThrowError(Result::BadPage);
        }
        BeginPage(*root);
        EndPage();
    } while (FetchNextPage());
}

}  // namespace qd
