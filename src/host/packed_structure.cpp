#include "host/packed_structure.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "host/input.h"

namespace qd::host {
namespace {

using nlohmann::json;

// Beyond what the filter accepts, and well within what the stack holds.
constexpr int kMaxDepth = 1000;

[[noreturn]] void Reject(const std::string& reason) {
    throw UsageError("bad structure description: " + reason);
}

template <typename Integer>
Integer Number(const json& object, const char* key, Integer absent = 0) {
    const json value = object.value(key, json(absent));
    if (!value.is_number_integer() || !std::in_range<Integer>(value.get<int64_t>())) {
        Reject(std::string(key) + " is not an integer in its range");
    }
    return value.get<Integer>();
}

const json::array_t& Entries(const json& object, const char* key) {
    static const json::array_t kNone;
    return object.contains(key) ? object.at(key).get_ref<const json::array_t&>() : kNone;
}

}  // namespace

PackedStructure::PackedStructure(const std::string& json) {
    try {
        Pack(json::parse(json), 0);
    } catch (const json::exception& error) {
        Reject(error.what());
    }
}

const StructureDescription* PackedStructure::Pack(const json& json, int depth) {
    if (depth > kMaxDepth) {
        Reject("it nests too deeply");
    }
    Level& level = levels_.emplace_back();
    for (const auto& section : Entries(json, "sections")) {
        level.sections.push_back({Number<int32_t>(section, "first"), Number<int32_t>(section, "last")});
    }
    for (const auto& table : Entries(json, "tables")) {
        level.tables.push_back({Number<uint32_t>(table, "id"), Number<uint32_t>(table, "rows"),
                                Number<uint32_t>(table, "columns"), PackText(table, "summary")});
    }
    for (const auto& cell : Entries(json, "cells")) {
        const uint16_t kind = cell.value("header", false) ? QD_CELL_HEADER : 0;
        level.cells.push_back(
            {Number<uint32_t>(cell, "table"), Number<int32_t>(cell, "first"), Number<int32_t>(cell, "last"), kind});
    }
    for (const auto& object : Entries(json, "objects")) {
        level.objects.push_back(PackObject(object, depth));
    }
    level.description = {.sectionCount = static_cast<uint32_t>(level.sections.size()),
                         .sections = level.sections.data(),
                         .tableCount = static_cast<uint32_t>(level.tables.size()),
                         .tables = level.tables.data(),
                         .cellCount = static_cast<uint32_t>(level.cells.size()),
                         .cells = level.cells.data(),
                         .objectCount = static_cast<uint32_t>(level.objects.size()),
                         .objects = level.objects.data(),
                         .language = Number<uint16_t>(json, "language", QD_NO_LANGUAGE)};
    return &level.description;
}

StructureObject PackedStructure::PackObject(const json& json, int depth) {
    StructureObject object = {.id = Number<uint32_t>(json, "id"),
                              .kind = Number<uint32_t>(json, "kind"),
                              .alternateText = PackText(json, "alt")};
    if (json.contains("structure")) {
        object.structure = Pack(json.at("structure"), depth + 1);
    } else if (object.kind == QD_OBJECT_TEXT_FRAME) {
        object.structure = Pack(json::object(), depth + 1);
    }
    return object;
}

const WCHAR* PackedStructure::PackText(const json& json, const char* key) {
    return json.contains(key) ? texts_.emplace_back(ToUtf16(json.at(key).get<std::string>(), key)).c_str() : nullptr;
}

}  // namespace qd::host
