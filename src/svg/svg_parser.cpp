#include "svg/svg_parser.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "support/global_memory_block.h"

namespace qd {
namespace {

std::string SiblingPath(platform::HINSTANCE filter) {
    std::string path = platform::GetModuleFileNameA(filter);
    path.erase(path.rfind(platform::kPathSeparator) + 1);
    return path.append(dom::kModuleName).append(platform::kModuleSuffix);
}

// Every flaw of the block is reported as a std::out_of_range.
void Require(bool condition) {
    if (!condition) {
        throw std::out_of_range("malformed DOM block");
    }
}

using Units = uint16_t __attribute__((vector_size(16)));
using UnitMarks = uint8_t __attribute__((vector_size(8)));
constexpr size_t kUnitsPerStep = sizeof(Units) / sizeof(char16_t);
// What comparing units gives: all bits of a unit set where the comparison holds.
using UnitFlags = decltype(Units{} == 0);

Units LoadStep(const char16_t* units) {
    Units step;
    std::memcpy(&step, units, sizeof step);
    return step;
}

// A byte for each unit, with all bits set where the unit's flag is.
uint64_t FlagBytes(UnitFlags flags) {
    const auto bytes = __builtin_convertvector(flags, UnitMarks);
    uint64_t bits;
    std::memcpy(&bits, &bytes, sizeof bits);
    return bits;
}

// A bit for each NUL among the step of units at `units`, at the lowest bit of the unit's byte.
uint64_t NulBits(const char16_t* units) {
    constexpr uint64_t kLowBitOfEachByte = 0x0101010101010101;
    return FlagBytes(LoadStep(units) == 0) & kLowBitOfEachByte;
}

// Whether the steps of units from `units` on hold a NUL. Looked at together, they cost little more than one.
template <size_t kSteps>
bool HasNul(const char16_t* units) {
    UnitFlags nuls{};
    for (size_t i = 0; i < kSteps; ++i) {
        nuls |= LoadStep(units + i * kUnitsPerStep) == 0;
    }
    return FlagBytes(nuls) != 0;
}

// Sets `strings` to views of the first `count` strings in `units`, each ended by a NUL; to fewer when the NULs run
// out. A picture's data URI runs to megabytes and a page holds thousands of short names and values, so this looks at a
// step of units at a time, and every NUL in it ends a string without a search of its own. The compiler turns it into
// its vector instructions.
void SplitAtNuls(std::u16string_view units, size_t count, std::vector<std::u16string_view>& strings) {
    constexpr int kBitsPerUnit = 8;
    // Room for the strings of a whole step beyond the last one, so that a step is split without a check for each.
    strings.resize(count + kUnitsPerStep);
    std::u16string_view* next = strings.data();
    const std::u16string_view* const last = next + count;
    const char16_t* start = units.data();  // Of the string being read.
    const auto endString = [&](const char16_t* nul) {
        *next++ = {start, static_cast<size_t>(nul - start)};
        start = nul + 1;
    };
    const char16_t* step = units.data();
    const char16_t* const end = step + units.size();
    constexpr size_t kLongStep = 4 * kUnitsPerStep;
    for (; end - step >= ptrdiff_t{kUnitsPerStep}; step += kUnitsPerStep) {
        // Most steps of a long string hold no NUL, and are passed without asking whether all strings are found.
        if (uint64_t nuls = NulBits(step); nuls != 0) {
            for (; nuls != 0; nuls &= nuls - 1) {
                endString(step + std::countr_zero(nuls) / kBitsPerUnit);
            }
            if (next >= last) {
                break;
            }
        } else {
            // Likely within a picture's data URI, which is passed several steps at a time.
            while (end - step >= ptrdiff_t{kUnitsPerStep + kLongStep} &&
                   !HasNul<kLongStep / kUnitsPerStep>(step + kUnitsPerStep)) {
                step += kLongStep;
            }
        }
    }
    for (; step < end && next < last; ++step) {
        if (*step == u'\0') {
            endString(step);
        }
    }
    strings.resize(std::min<size_t>(next - strings.data(), count));
}

class TreeBuilder {
public:
    // `holder`, when there is one, keeps `bytes` alive, so that the strings can be read where they are.
    TreeBuilder(Bytes bytes, PageStrings holder)
        : block_(bytes, std::endian::little),
          indexBudget_(bytes.size()),
          nodes_(IndexRecords(Header().nodes)),
          attributes_(IndexRecords(Header().attributes)),
          allocator_(IndexStrings(Header().strings, std::move(holder)), ExpectedBytes()) {
        built_.resize(nodes_.size());
    }

    SVGElementPtr BuildRoot() {
        for (size_t index = 0; index < nodes_.size(); ++index) {
            const auto node = block_.Record<dom::NodeRecord>(nodes_[index]);
            if (node.type == dom::NodeType::Element && node.rootMark != 0) {
                return BuildNode(index, 1);
            }
        }
        return nullptr;
    }

private:
    dom::Header Header() const { return block_.Record<dom::Header>(0); }

    // Of the page's memory, once the records are indexed.
    size_t ExpectedBytes() const {
        // Each node takes its control block and a place in its parent's list, each attribute one in its element's.
        constexpr size_t kNodeBytes = sizeof(SVGElement) + 4 * sizeof(void*) + sizeof(SVGElementPtr);
        return std::max(nodes_.size() * kNodeBytes + attributes_.size() * sizeof(SVGAttribute), kNodeBytes);
    }

    // Where each record of a table starts. A record begins with its length.
    std::vector<size_t> IndexRecords(dom::Table table) const {
        std::vector<size_t> starts;
        starts.reserve(std::min<size_t>(table.count, block_.size() / sizeof(uint32_t)));  // Each takes its length.
        for (size_t next = table.offset; starts.size() < table.count;) {
            const uint32_t length = block_.U32(next);
            Require(length >= sizeof length && block_.Has(next, length));
            starts.push_back(next);
            next += length;
        }
        return starts;
    }

    // Returns what holds the strings.
    PageStrings IndexStrings(dom::Table table, PageStrings holder) {
        const ByteReader part = block_.From(table.offset);
        const uint8_t* const start = part.Slice(0, part.size()).data();
        std::u16string_view units;
        PageStrings storage;
        if (holder && std::endian::native == std::endian::little &&
            reinterpret_cast<uintptr_t>(start) % alignof(char16_t) == 0) {
            units = {reinterpret_cast<const char16_t*>(start), part.size() / sizeof(char16_t)};
            storage = std::move(holder);
        } else {
            auto copy = std::make_shared<const std::u16string>(part.WideUnits());
            units = *copy;
            storage = std::move(copy);
        }
        Require(table.count <= units.size());  // Each takes its NUL.
        SplitAtNuls(units, table.count, strings_);
        Require(strings_.size() == table.count);
        return storage;
    }

    // Lists that overlap could make a small block yield a huge tree, so together they may not outgrow the block.
    ByteReader IndexList(const ByteReader& owner, dom::Table list) {
        const size_t size = size_t{list.count} * sizeof(uint32_t);
        Require(size <= indexBudget_);
        indexBudget_ -= size;
        return size == 0 ? ByteReader() : owner.Sub(list.offset, size);
    }

    SVGElementPtr BuildNode(size_t index, size_t depth) {
        Require(!built_.at(index));
        built_[index] = true;
        const ByteReader record = block_.From(nodes_[index]);
        const auto node = record.Record<dom::NodeRecord>(0);
        if (node.type == dom::NodeType::Text) {
            const uint32_t text = record.Record<dom::TextData>(node.dataOffset).text;
            return std::allocate_shared<SVGTextNode>(allocator_, strings_.at(text), allocator_);
        }
        if (node.type != dom::NodeType::Element) {
            return nullptr;
        }
        Require(depth <= dom::kMaxDepth);
        SVGElementPtr element = MakeElement(record.From(node.dataOffset));
        const ByteReader children = IndexList(record, node.children);
        element->children.reserve(node.children.count);
        for (size_t offset = 0; offset < children.size(); offset += sizeof(uint32_t)) {
            if (SVGElementPtr child = BuildNode(children.U32(offset), depth + 1)) {
                element->children.push_back(std::move(child));
            }
        }
        return element;
    }

    SVGElementPtr MakeElement(const ByteReader& data) {
        const auto element = data.Record<dom::ElementData>(0);
        const ByteReader list = IndexList(data, element.attributes);
        AttributeList attributes(allocator_);
        attributes.reserve(element.attributes.count);
        for (size_t offset = 0; offset < list.size(); offset += sizeof(uint32_t)) {
            const auto attribute = block_.Record<dom::AttributeRecord>(attributes_.at(list.U32(offset)));
            attributes.push_back(
                {strings_.at(attribute.name), attribute.value == dom::kNoValue ? u"" : strings_.at(attribute.value)});
        }
        return std::allocate_shared<SVGElement>(allocator_, strings_.at(element.name), std::move(attributes));
    }

    ByteReader block_;
    size_t indexBudget_;
    std::vector<size_t> nodes_;
    std::vector<size_t> attributes_;
    std::vector<std::u16string_view> strings_;  // Before the allocator, whose making fills them.
    PageAllocator<SVGElementPtr> allocator_;
    std::vector<uint8_t> built_;  // Whether each node is built: a byte each, which is reached faster than a bit.
};

}  // namespace

SVGParser::SVGParser(platform::HINSTANCE filter)
    : module_(platform::LoadLibraryA(SiblingPath(filter))),
      parse_(reinterpret_cast<decltype(parse_)>(platform::GetProcAddress(module_, "DOM_Parse"))) {}

SVGElementPtr SVGParser::Parse(HGLOBAL page, size_t size) const {
    if (parse_ == nullptr || size > std::numeric_limits<uint32_t>::max()) {
        return nullptr;
    }
    const dom::Parameters parameters;
    HGLOBAL handle = nullptr;
    const uint16_t result = parse_(page, static_cast<uint32_t>(size), &handle, &parameters);
    if (result == dom::kOutOfMemory) {
        throw std::bad_alloc();
    }
    if (result != dom::kParsed) {
        return nullptr;
    }
    GlobalUnlock(handle);  // A parser may leave its own lock on the block.
    // The tree reads its strings in the block, which it keeps until its last node goes.
    std::shared_ptr<GlobalMemoryBlock> block;
    try {
        block = std::make_shared<GlobalMemoryBlock>();
    } catch (const std::bad_alloc&) {
        GlobalFree(handle);
        throw;
    }
    block->Attach(handle, GlobalMemoryBlock::Ownership::Owned);
    const ByteReader bytes = block->Reader();
    return Build(bytes.Slice(0, bytes.size()), std::move(block));
}

SVGElementPtr SVGParser::BuildTree(Bytes block) {
    return Build(block, nullptr);
}

SVGElementPtr SVGParser::Build(Bytes block, PageStrings holder) {
    try {
        return TreeBuilder(block, std::move(holder)).BuildRoot();
    } catch (const std::out_of_range&) {
        return nullptr;
    }
}

}  // namespace qd
