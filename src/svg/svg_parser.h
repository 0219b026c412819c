#pragma once

#include "domparser/dom_block.h"
#include "platform/modules.h"
#include "support/bytes.h"
#include "svg/svg_element.h"

namespace qd {

// Has the sibling module parse the host's pages, and builds element trees from what it returns.
class SVGParser {
public:
    // Loads the sibling module from the folder of `filter`. When that fails, so does every page.
    explicit SVGParser(platform::HINSTANCE filter);
    ~SVGParser() { platform::FreeLibrary(module_); }
    SVGParser(const SVGParser&) = delete;
    SVGParser& operator=(const SVGParser&) = delete;

    // The page's root, or null when it cannot be parsed.
    SVGElementPtr Parse(HGLOBAL page, size_t size) const;
    // The same for a DOM block, which is not trusted.
    static SVGElementPtr BuildTree(Bytes block);

private:
    // `holder`, when there is one, keeps `block` alive as long as the tree.
    static SVGElementPtr Build(Bytes block, PageStrings holder);

    platform::HMODULE module_;
    decltype(&DOM_Parse) parse_;
};

}  // namespace qd
