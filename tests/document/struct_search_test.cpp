#include "document/struct_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <list>
#include <random>
#include <string>

namespace qd::test {
namespace {

using enum PDFStructType;

// The searches in their plainest form, which walks the whole tree every time.
struct PlainElement {
    PDFStructType type;
    ParagraphRange range;
    std::list<PlainElement> children{};
    std::vector<uint32_t> mcids{};
};

void ListInPreOrder(PlainElement& element, std::vector<PlainElement*>& list) {
    list.push_back(&element);
    for (PlainElement& child : element.children) {
        ListInPreOrder(child, list);
    }
}

template <typename Place>
bool PlainSearch(PlainElement& root, ParagraphRange range, Place place) {
    std::vector<PlainElement*> walk;
    ListInPreOrder(root, walk);
    for (PlainElement* visited : walk) {
        if (visited->range.first > range.first) {
            break;
        }
        for (PlainElement& child : visited->children) {
            if (child.type < Link && child.range.first <= range.first && range.last <= child.range.last &&
                PlainSearch(child, range, place)) {
                return true;
            }
        }
    }
    return place(root);
}

void PlainAddText(PlainElement& root, PDFStructType type, int32_t number, uint32_t mcid) {
    const auto put = [&](PlainElement& at) {
        (at.type == type ? at : at.children.emplace_back(PlainElement{type, {number, number}})).mcids.push_back(mcid);
        return true;
    };
    if (!PlainSearch(root, {number, number},
                     [&](PlainElement& at) { return (type != LBody || at.type != Lbl) && put(at); })) {
        put(root);
    }
}

void PlainAddElement(PlainElement& root, const PlainElement& element, PDFStructType textType) {
    const bool placed = PlainSearch(root, element.range, [&](PlainElement& at) {
        const bool anywhere = (element.type != Link && element.type != Form) || at.type == P;
        if (anywhere || (textType == LBody ? at.type == LBody : textType != Lbl)) {
            at.children.push_back(element);
            return true;
        }
        if (textType == LBody && at.type == LI) {
            at.children.push_back({LBody, element.range, {element}});
            return true;
        }
        return false;
    });
    if (!placed) {
        root.children.push_back(element);
    }
}

std::string Outline(const PlainElement& element) {
    std::string text = std::string(ToString(element.type)) + std::to_string(element.range.first) + "(";
    for (const uint32_t mcid : element.mcids) {
        text += std::to_string(mcid) + " ";
    }
    for (const PlainElement& child : element.children) {
        text += Outline(child);
    }
    return text + ")";
}

PlainElement ToPlain(const PDFStructElem& element) {
    PlainElement plain{element.GetType(), element.GetRange()};
    for (const PDFStructKid& kid : element.GetKids()) {
        if (const auto* content = std::get_if<MarkedContentRef>(&kid.target)) {
            plain.mcids.push_back(content->mcid);
        }
    }
    std::ranges::sort(plain.mcids);
    for (const auto& child : element.GetChildren()) {
        plain.children.push_back(ToPlain(*child));
    }
    return plain;
}

// Makes the same random changes to a tree and to its plain twin. The numbers are few, so that ranges overlap often.
class RandomDocument {
public:
    explicit RandomDocument(uint32_t seed) : random_(seed), numbers_(3 + Below(40)) {}

    void Change() {
        constexpr std::array kElements = {Part, Table, TR,  TD,    P,    P,    H1,   L,
                                          LI,   LI,    Lbl, LBody, Link, Link, Form, Figure};
        constexpr std::array kTexts = {P, H1, Lbl, LBody, LBody};
        const PDFStructType type = kElements[Below(kElements.size())];
        const PDFStructType textType = kTexts[Below(kTexts.size())];
        const ParagraphRange range = Range();
        const int change = Below(8);
        const auto [element, plain] = Descend(change < 6 ? Below(8) / 6 : Below(6));
        if (change < 3) {
            AddMarkedContentAt(*element, {.number = range.first, .type = textType}, mcid_, kNoLanguage);
            PlainAddText(*plain, textType, range.first, mcid_++);
        } else if (change < 6) {
            AddStructElementAt(*element, std::make_unique<PDFStructElem>(type, range), textType);
            PlainAddElement(*plain, {type, range}, textType);
        } else if (change == 6) {
            element->AddChildElement(type, range.first, range);
            plain->children.push_back({type, range});
        } else {
            plain->range.last = range.last;
            element->SetRange(plain->range);
        }
    }

    std::string Found() const { return Outline(ToPlain(root_)); }
    std::string Expected() const { return Outline(plainRoot_); }

private:
    int Below(size_t limit) { return static_cast<int>(random_() % limit); }

    ParagraphRange Range() {
        const int32_t first = Below(numbers_);
        const std::array<ParagraphRange, 8> ranges = {{
            {first, first},
            {first, first},
            {first, first},
            {first, first + Below(4)},
            {first, Below(numbers_)},
            {-1, first},
            {-1, -1},
            {kAfterAllParagraphs, kAfterAllParagraphs},
        }};
        return ranges[Below(ranges.size())];
    }

    std::pair<PDFStructElem*, PlainElement*> Descend(int levels) {
        PDFStructElem* element = &root_;
        PlainElement* plain = &plainRoot_;
        for (; levels > 0 && !plain->children.empty(); --levels) {
            const int child = Below(plain->children.size());
            element = element->GetChildren().at(child).get();
            plain = &*std::next(plain->children.begin(), child);
        }
        return {element, plain};
    }

    std::mt19937 random_;
    size_t numbers_;
    uint32_t mcid_ = 0;
    PDFStructElem root_{Document};
    PlainElement plainRoot_{Document, {}};
};

TEST(StructSearch, BuildsTheSameTreeAsAPlainWalk) {
    for (uint32_t seed = 0; seed < 1000; ++seed) {
        RandomDocument document(seed);
        for (int change = 0; change < 80; ++change) {
            document.Change();
        }
        ASSERT_EQ(document.Found(), document.Expected()) << "seed " << seed;
    }
}

// A search that tried a refusing element again from each of its ancestors would never end here, and a destructor that
// recursed would run out of stack.
TEST(StructSearch, GetsThroughAVeryDeepTreeThatRefusesEverywhere) {
    PDFStructElem root(Document);
    PDFStructElem* deepest = &root;
    for (int depth = 0; depth < 200'000; ++depth) {
        deepest = &deepest->AddChildElement(Part, 1);
    }

    const PDFStructElem& link =
        AddStructElementAt(root, std::make_unique<PDFStructElem>(Link, ParagraphRange{1, 1}), Lbl);
    EXPECT_EQ(root.GetChildren().back().get(), &link);
}

}  // namespace
}  // namespace qd::test
