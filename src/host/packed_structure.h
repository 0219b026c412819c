#pragma once

#include <deque>
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <set>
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
    // What the description holds in vain, each a sentence that names it by its JSON pointer.
    const std::vector<std::string>& Unused() const { return unused_; }
    // What the filter refuses in the description, where qdpdf can tell, or nothing.
    const std::string& Fault() const { return fault_; }

private:
    // The document, or one text frame.
    struct Level {
        StructureDescription description{};
        std::vector<StructureSection> sections;
        std::vector<StructureTable> tables;
        std::vector<StructureCell> cells;
        std::vector<StructureObject> objects;
    };

    // Where a level lies in the JSON, and whether the filter reads it.
    struct Place {
        int depth;
        std::string where;
        bool read;
    };

    const StructureDescription* Pack(const nlohmann::json& json, const Place& place);
    StructureObject PackObject(const nlohmann::json& json, const Place& place);
    void NoteUnknownKeys(const nlohmann::json& object, std::initializer_list<std::string_view> keys,
                         const std::string& where);
    void NoteWhatHasNoEffect(const nlohmann::json& json, uint32_t kind, const std::string& where);
    const WCHAR* PackText(const nlohmann::json& json, const char* key);

    // Deques, because the records point into them.
    std::deque<Level> levels_;
    std::deque<std::u16string> texts_;
    std::vector<std::string> unused_;
    std::set<uint32_t> tablesRead_;
    std::string fault_;
};

}  // namespace qd::host
