/*
 * Turns the JSON description of a document's structure into linked records for the filter. Pack()
 * fills one level and calls PackObject() for its objects, which calls Pack() again for a structure
 * inside an object. The levels and texts are kept in members, because the records point into them.
 * Malformed input throws a UsageError, while keys without effect are gathered in unused_, and the
 * first inconsistency in a part that the filter reads is kept in fault_.
 */
#include "host/packed_structure.h"

#include <algorithm>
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

// An absent key gives `absent`. The type sets the range: 70000 is refused for a uint16_t and -1
// for a uint32_t, as are 1.0 and true, which are no integers in JSON's types.
template <typename Integer>
Integer Number(const json& object, const char* key, Integer absent = 0) {
    const json value = object.value(key, json(absent));
    if (!value.is_number_integer() || !std::in_range<Integer>(value.get<int64_t>())) {
        Reject(std::string(key) + " is not an integer in its range");
    }
    return value.get<Integer>();
}

// Returns a reference, so the empty list is static to outlive the call. A key that holds something
// other than an array throws, and the constructor turns that into a UsageError.
const json::array_t& Entries(const json& object, const char* key) {
    static const json::array_t kNone;
    return object.contains(key) ? object.at(key).get_ref<const json::array_t&>() : kNone;
}

// As a JSON pointer writes it (RFC 6901).
std::string EscapedKey(std::string_view key) {
    std::string escaped;
    for (const char c : key) {
        escaped += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    }
    return escaped;
}

// The filter's own limit on text frames within text frames, the document counting as one.
constexpr int kMostFrameLevels = 512;

}  // namespace

void PackedStructure::NoteUnknownKeys(const json& object, std::initializer_list<std::string_view> keys,
                                      const std::string& where) {
    // Something other than an object passes quietly here, because the callers go on to read a
    // value from it, which throws.
    if (!object.is_object()) {
        return;
    }
    for (const auto& [key, value] : object.items()) {
        if (std::ranges::find(keys, key) == keys.end()) {
            unused_.push_back("the unknown key " + where + "/" + EscapedKey(key) + " has no effect");
        }
    }
}
PackedStructure::PackedStructure(const std::string& json) {
    try {
        // The parsed tree lives only for this call, which is enough because the records keep
        // copies of its numbers and texts.
        Pack(json::parse(json), {.depth = 0, .where = "", .read = true});
    } catch (const json::exception& error) {
        Reject(error.what());
    }
}

const StructureDescription* PackedStructure::Pack(const json& json, const Place& place) {
    if (place.depth > kMaxDepth) {
        Reject("it nests too deeply");
    }
    NoteUnknownKeys(json, {"language", "sections", "tables", "cells", "objects"}, place.where);
    // This reference is used until the end, while nested calls add further levels, so levels_ must
    // be a container that leaves its elements in place as it grows.
    Level& level = levels_.emplace_back();
    for (const auto& section : Entries(json, "sections")) {
        NoteUnknownKeys(section, {"first", "last"}, place.where + "/sections/" + std::to_string(level.sections.size()));
        level.sections.push_back({Number<int32_t>(section, "first"), Number<int32_t>(section, "last")});
    }
    for (const auto& table : Entries(json, "tables")) {
        NoteUnknownKeys(table, {"id", "rows", "columns", "summary"},
                        place.where + "/tables/" + std::to_string(level.tables.size()));
        const auto id = Number<uint32_t>(table, "id");
        level.tables.push_back(
            {id, Number<uint32_t>(table, "rows"), Number<uint32_t>(table, "columns"), PackText(table, "summary")});
        // Tables must come before cells here, since the cells are checked against this set. It
        // spans all levels: a frame's cells may name a table of an enclosing level, but a level's
        // cells cannot name one of its own frames' tables, which are packed later.
        if (place.read) {
            tablesRead_.insert(id);
        }
    }
    for (const auto& cell : Entries(json, "cells")) {
        const std::string where = place.where + "/cells/" + std::to_string(level.cells.size());
        NoteUnknownKeys(cell, {"table", "first", "last", "header"}, where);
        const uint16_t kind = cell.value("header", false) ? QD_CELL_HEADER : 0;
        const auto table = Number<uint32_t>(cell, "table");
        level.cells.push_back({table, Number<int32_t>(cell, "first"), Number<int32_t>(cell, "last"), kind});
        if (place.read && fault_.empty() && !tablesRead_.contains(table)) {
            fault_ = where + " names table " + std::to_string(table) + ", which no \"tables\" before it describes";
        }
    }
    for (const auto& object : Entries(json, "objects")) {
        const std::string where = place.where + "/objects/" + std::to_string(level.objects.size());
        NoteUnknownKeys(object, {"id", "kind", "alt", "structure"}, where);
        level.objects.push_back(PackObject(object, {.depth = place.depth, .where = where, .read = place.read}));
    }
    // The pointers are taken last, when the lists are complete, since adding an entry could move a
    // list's storage.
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

StructureObject PackedStructure::PackObject(const json& json, const Place& place) {
    StructureObject object = {.id = Number<uint32_t>(json, "id"),
                              .kind = Number<uint32_t>(json, "kind"),
                              .alternateText = PackText(json, "alt")};
    NoteWhatHasNoEffect(json, object.kind, place.where);
    // The filter reads the structure of a text frame only.
    const Place inner = {.depth = place.depth + 1,
                         .where = place.where + "/structure",
                         .read = place.read && object.kind == QD_OBJECT_TEXT_FRAME};
    // `read` holds only if all enclosing objects are text frames, so the depth counts frames. An
    // object at depth 511 has an inner depth of 512, which with the document makes 513 levels, one
    // too many; the message then says "within 511 others".
    if (inner.read && fault_.empty() && inner.depth + 1 > kMostFrameLevels) {
        fault_ =
            place.where + " is a text frame within " + std::to_string(inner.depth - 1) + " others, which is too many";
    }
    // A structure on another kind of object is still packed, so malformed content in it is refused
    // all the same. A text frame without one gets an empty structure instead of a null pointer.
    if (json.contains("structure")) {
        object.structure = Pack(json.at("structure"), inner);
    } else if (object.kind == QD_OBJECT_TEXT_FRAME) {
        object.structure = Pack(json::object(), inner);
    }
    return object;
}

void PackedStructure::NoteWhatHasNoEffect(const json& json, uint32_t kind, const std::string& where) {
    constexpr uint32_t kKinds[] = {QD_OBJECT_FIGURE,   QD_OBJECT_FIGURE_2, QD_OBJECT_FIGURE_3,
                                   QD_OBJECT_FIGURE_4, QD_OBJECT_FORM,     QD_OBJECT_TEXT_FRAME};
    // At most one note is made for an object: with an unknown kind, its "alt" and "structure" are
    // not mentioned separately.
    if (std::ranges::find(kKinds, kind) == std::end(kKinds)) {
        unused_.push_back(where + " has no effect: its kind is none of a figure, a form or a text frame");
    } else if (kind == QD_OBJECT_TEXT_FRAME && json.contains("alt")) {
        unused_.push_back(where + "/alt has no effect on a text frame");
    } else if (kind != QD_OBJECT_TEXT_FRAME && json.contains("structure")) {
        unused_.push_back(where + "/structure has no effect: only a text frame has one");
    }
}

// An absent key gives null, but an empty text gives a pointer to an empty string. The pointer
// leads into an element of texts_, which must stay in place as more are added. ToUtf16 refuses a
// NUL, which JSON can write as an escape and which would cut the text short.
const WCHAR* PackedStructure::PackText(const json& json, const char* key) {
    return json.contains(key) ? texts_.emplace_back(ToUtf16(json.at(key).get<std::string>(), key)).c_str() : nullptr;
}

}  // namespace qd::host
