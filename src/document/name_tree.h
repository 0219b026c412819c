#pragma once

#include <span>
#include <string>

#include "export/exporter.h"

namespace qd {

struct NameTreeEntry {
    std::u16string name;
    ObjectNumber object;
};

// Writes a name tree (ISO 32000-1, 7.9.6) over entries that are sorted by name. Returns its root, or 0 when there are
// no entries.
ObjectNumber WriteNameTree(PDFExporter& pdf, std::span<const NameTreeEntry> entries, TextEncoding encoding);

}  // namespace qd
