// The block that the sibling module returns.

#include "svg/svg_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qd::SVGParser::BuildTree({data, size});
    return 0;
}
