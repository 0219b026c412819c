#pragma once

#include <deque>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "qd/records.h"

namespace qd::host {

// A structure description made from JSON, in which every key is optional:
//
//     {"language": 1033,
//      "sections": [{"first": 1, "last": 40}],
//      "tables":   [{"id": 1, "rows": 2, "columns": 2, "summary": "Totals"}],
//      "cells":    [{"table": 1, "first": 5, "last": 5, "header": true}],
//      "objects":  [{"id": 7, "kind": 32768, "alt": "A chart"}, {"id": 8, "kind": 32775, "structure": {}}]}
class PackedStructure {
public:
    // Throws UsageError.
    explicit PackedStructure(const std::string& json);

    const StructureDescription* Description() const { return &levels_.front().description; }

private:
    // The document, or one text frame.
    struct Level {
        StructureDescription description{};
        std::vector<StructureSection> sections;
        std::vector<StructureTable> tables;
        std::vector<StructureCell> cells;
        std::vector<StructureObject> objects;
    };

    const StructureDescription* Pack(const nlohmann::json& json, int depth);
    StructureObject PackObject(const nlohmann::json& json, int depth);
    const WCHAR* PackText(const nlohmann::json& json, const char* key);

    // Deques, because the records point into them.
    std::deque<Level> levels_;
    std::deque<std::u16string> texts_;
};

}  // namespace qd::host
