/*
 * Checks that a page, given as XML text or as a binary block of nodes, becomes the right tree or
 * none at all. Describe prints a tree as one line, so that tables of pages and expected trees can
 * be compared. The text tests go through Parse; the block tests lay out their bytes with Words and
 * Block and hand them to SVGParser::BuildTree, first sound and then damaged.
 */
#include "svg/svg_parser.h"

#include <gtest/gtest.h>

#include <optional>

#include "host/packed_settings.h"
#include "qd/filter.h"
#include "support/encodings.h"
#include "support/export.h"
#include "support/tools.h"

namespace qd::test {
namespace {

using namespace std::string_literals;

std::string Utf8(std::u16string_view text) {
    std::string out;
    Utf16ToUtf8(text, out);
    return out;
}

// "name[key=value](child'text')", or "none".
std::string Describe(const SVGElementPtr& node) {
    // A text node holds its text as its name. A null node prints "none", so a failed parse can
    // stand in a table beside the trees.
    if (!node || node->isText) {
        return node ? "'" + Utf8(node->GetName()) + "'" : "none";
    }
    std::string text = Utf8(node->GetName());
    for (const SVGAttribute& attribute : node->GetAttributes()) {
        text += "[" + Utf8(attribute.name) + "=" + Utf8(attribute.value) + "]";
    }
    text += "(";
    for (const SVGElementPtr& child : node->children) {
        text += Describe(child);
    }
    return text + ")";
}

SVGElementPtr Parse(std::string_view page) {
    const SVGParser parser(platform::GetModuleHandleOf(reinterpret_cast<void*>(QD_Export)));
    // The block is a temporary that goes when this returns, so the tree must not point into it.
    return parser.Parse(host::MakeBlock(page).get(), page.size());
}

TEST(PageText, BecomesATree) {
    // The s suffix keeps zero bytes in a literal. A byte order mark selects UTF-16 in either
    // order, and in the fifth row the bytes outweigh the declared encoding. Text around a CDATA
    // section and a comment joins into one node. A page that is badly formed or not valid in its
    // encoding gives no tree.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"<s:a x:y='1&#9;é'> <b/>\n</s:a>\0\0\0"s, "s:a[x:y=1\té](' 'b()'\n')"},
        {"<a>x&amp;<![CDATA[<😀>]]><!-- c -->y<b e=''/>z</a>", "a('x&<😀>y'b[e=]()'z')"},
        {"\xFF\xFE<\0a\0>\0\x2D\x4E<\0/\0a\0>\0\0\0\0"s, "a('中')"},
        {"\xFE\xFF\0<\0a\0/\0>\0\0"s, "a()"},
        {"<?xml version='1.0' encoding='UTF-16'?><!DOCTYPE a [<!ENTITY e 'é'>]><a>&e;</a>", "a('é')"},
        {"<a><b></a>", "none"},
        {"<a>\xFF</a>", "none"},
        {"\0\0"s, "none"},
    };
    for (const auto& [page, tree] : rows) {
        EXPECT_EQ(Describe(Parse(page)), tree) << page;
    }
    // An entity can make the strings outgrow the page.
    const std::string word(40, 'w');
    // Four uses of the 40-letter entity give 160 characters from a page of 88 bytes.
    EXPECT_EQ(Describe(Parse("<!DOCTYPE a [<!ENTITY e '" + word + "'>]><a>&e;&e;&e;&e;</a>")),
              "a('" + word + word + word + word + "')");
    EXPECT_NE(Parse(NestedGroups(512)), nullptr);
    EXPECT_EQ(Parse(NestedGroups(513)), nullptr);
}

TEST(PageText, SortsAttributesShorterNamesFirst) {
    // Length decides first, then the characters: c comes before ab, although a dictionary would
    // have them the other way round.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"<a bb='1' a='2' c='3' ab='4'/>", "a[a=2][c=3][ab=4][bb=1]()"},
        {"<a z='1' y='2' x='3' w='4'/>", "a[w=4][x=3][y=2][z=1]()"},
        {"<a x='1' y='2'/>", "a[x=1][y=2]()"},
    };
    for (const auto& [page, tree] : rows) {
        EXPECT_EQ(Describe(Parse(page)), tree) << page;
    }
}

TEST(PageText, KeepsEveryStringWhole) {
    // The strings of the block end at every place of the steps in which they are looked through, and long ones at
    // every place of the runs of steps that are passed together.
    std::string page = "<a";
    std::string tree = "a";
    // Names run from k0 to k100, so the sorted order is the order written, and the expected text
    // can grow along with the page.
    for (size_t length = 0; length <= 100; ++length) {
        const std::string name = "k" + std::to_string(length);
        const std::string value(length, 'v');
        page.append(" ").append(name).append("='").append(value).append("'");
        tree.append("[").append(name).append("=").append(value).append("]");
    }
    EXPECT_EQ(Describe(Parse(page + "/>")), tree + "()");
}

// The page's memory and strings go with the last node, whichever it is; a sanitized build sees any that go sooner.
TEST(PageText, StaysWithAnyNodeThatOutlivesTheRest) {
    // The child of "b" that is kept, or none to keep "b" itself, and what is left of it.
    const std::vector<std::pair<std::optional<size_t>, std::string>> rows = {
        {std::nullopt, "b[m=n]('text'c())"}, {0, "'text'"}, {1, "c()"}};
    for (const auto& [child, tree] : rows) {
        // The root goes at the end of this statement; from here b alone keeps its subtree.
        SVGElementPtr b = Parse("<a k='v'><b m='n'>text<c/></b><d/></a>")->children.front();
        SVGElementPtr node = child ? b->children.at(*child) : b;
        b.reset();
        EXPECT_EQ(Describe(node), tree);
        // A copy of its lists' allocator keeps the memory too.
        NodeList list(node->children.get_allocator());
        node.reset();
        // No node is left, so the list grows in memory that its own allocator keeps alive.
        list.resize(3);
        EXPECT_EQ(list.size(), 3U);
    }
}

TEST(PageText, CannotReachOutOrExplode) {
    const TempFolder folder;
    // The files do exist, so an empty element shows that they were not read, not that they were
    // not found.
    const std::string secret = folder.Write("secret", "secret");
    const std::string dtd = folder.Write("dtd", "<!ENTITY e 'secret'>");
    EXPECT_EQ(Describe(Parse("<!DOCTYPE a [<!ENTITY e SYSTEM '" + secret + "'>]><a>&e;</a>")), "a()");
    EXPECT_EQ(Describe(Parse("<!DOCTYPE a SYSTEM '" + dtd + "'><a>&e;</a>")), "a()");

    std::string bomb = "<!DOCTYPE a [<!ENTITY e0 'boom'>";
    // Each new entity holds the one before it twice, so e40 would expand to 2^40 copies of "boom",
    // over four trillion characters.
    for (int level = 0; level < 40; ++level) {
        const std::string inner = "&e" + std::to_string(level) + ";";
        bomb.append("<!ENTITY e")
            .append(std::to_string(level + 1))
            .append(" '")
            .append(inner)
            .append(inner)
            .append("'>");
    }
    EXPECT_EQ(Parse(bomb + "]><a>&e40;</a>"), nullptr);
}

// A block written out by hand, so that the layout is not taken from the code that reads it.
struct Node {
    uint16_t type;
    uint32_t rootMark;
    uint32_t string;
    std::vector<uint32_t> children;
    std::vector<uint32_t> attributes;
};

std::string Words(const std::vector<uint32_t>& words) {
    return words.empty() ? "" : std::string(reinterpret_cast<const char*>(words.data()), words.size() * 4);
}

std::string Block(const std::vector<Node>& nodes) {
    std::string table;
    for (const Node& node : nodes) {
        const auto attributeCount = static_cast<uint32_t>(node.attributes.size());
        const auto childCount = static_cast<uint32_t>(node.children.size());
        // The fixed part of a node takes 4 + 2 + 16 + 28 = 50 bytes; the attribute numbers follow,
        // then the child numbers. With 3 attributes and 2 children the child list starts at 62 and
        // the node is 70 bytes long, which its first word states.
        const uint32_t childList = 50 + 4 * attributeCount;
        table += Words({childList + 4 * childCount}) + Words({node.type}).substr(0, 2) +
                 Words({node.rootMark, 22, childCount, childList}) +
                 Words({0, node.string, node.string, 0, 0, attributeCount, 28}) + Words(node.attributes) +
                 Words(node.children);
    }
    // a="b", a="c", b without a value.
    const std::string attributes = Words({24, 0, 0, 0, 0, 1, 24, 0, 0, 0, 0, 2, 24, 0, 1, 0, 0, 0xFFFFFFFF});
    // The header is 2 bytes and six words, hence 26. An attribute takes six words, so the strings
    // start 72 bytes after the first of the three.
    const auto attributesAt = static_cast<uint32_t>(26 + table.size());
    return "\0\0"s + Words({static_cast<uint32_t>(nodes.size()), 26, 3, attributesAt, 3, attributesAt + 72}) + table +
           attributes + "a\0\0\0b\0\0\0c\0\0\0"s;
}

TEST(DomBlock, IsReadByItsLayoutAndNotTrusted) {
    // The second node is the root, since its mark is not zero. Its child of type 3 is left out
    // together with what it holds, and the second a loses to the first.
    const std::vector<Node> sound = {{1, 0, 2}, {1, 7, 0, {2, 3}, {0, 1, 2}}, {3, 0, 0, {0}}, {2, 0, 1}};
    // After the sound block come: no node, no root, a string, a child and an attribute numbered
    // past the end, two nodes that hold each other, and a node with two parents.
    const std::vector<std::pair<std::vector<Node>, std::string>> rows = {
        {sound, "a[a=b][b=]('b')"},
        {{}, "none"},
        {{{1, 0, 0}}, "none"},
        {{{1, 1, 3}}, "none"},
        {{{1, 1, 0, {1}}}, "none"},
        {{{1, 1, 0, {}, {3}}}, "none"},
        {{{1, 1, 0, {1}}, {1, 0, 0, {0}}}, "none"},
        {{{1, 1, 0, {1, 2}}, {1, 0, 0, {2}}, {2, 0, 0}}, "none"},
    };
    for (const auto& [nodes, tree] : rows) {
        EXPECT_EQ(Describe(SVGParser::BuildTree(AsBytes(Block(nodes)))), tree);
    }
    const std::string block = Block(sound);
    for (size_t size = 0; size < block.size(); ++size) {
        EXPECT_EQ(SVGParser::BuildTree(AsBytes(block.substr(0, size))), nullptr) << size;
    }

    std::vector<Node> chain;
    for (uint32_t level = 1; level <= 513; ++level) {
        chain.push_back({1, 1, 0, {level}});
    }
    // The last node would point past the end. 513 nested elements are refused; once the last is
    // text, 512 elements remain and the tree is built.
    chain.back().children.clear();
    EXPECT_EQ(SVGParser::BuildTree(AsBytes(Block(chain))), nullptr);
    chain.back().type = 2;
    EXPECT_NE(SVGParser::BuildTree(AsBytes(Block(chain))), nullptr);
}

}  // namespace
}  // namespace qd::test
