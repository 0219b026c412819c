/*
 * Reads a PDF strictly and gathers descriptions of what is wrong with it into one list. FindFaults
 * runs the checks in turn: the cross-reference table, then each object, the name trees and the
 * pages. Page contents and form XObjects go through a ContentChecker, which follows the operators
 * as a small state machine. One GlyphTexts cache serves the whole document, and the claims read
 * from its metadata switch on the PDF/A limits. The checks add to the list and carry on; an
 * exception ends the run but keeps what was found.
 */
#include "support/soundness.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "support/pdf_reader.h"

namespace qd::test {
namespace {

using Faults = std::vector<std::string>;
using Object = QPDFObjectHandle;

bool IsOneOf(const std::string& word, std::string_view words) {
    // The list must begin and end with a space, so that whole words match: " b " is not found in "
    // b* n ".
    return words.find(' ' + word + ' ') != std::string_view::npos;
}

// The codes that the ToUnicode map of each font with glyph codes gives a text, by the font's object.
class GlyphTexts {
public:
    // Null for a font whose codes are no glyphs, or whose text comes from its encoding.
    const std::set<int>* Of(const Object& font) {
        // Identity-H makes the codes of a string two-byte glyph numbers, which say nothing about
        // text by themselves.
        if (!At(font, "/Encoding").isNameAndEquals("/Identity-H")) {
            return nullptr;
        }
        // Each map is parsed once, on first use. A font without a ToUnicode stream keeps an empty
        // set, so every code that it shows is reported. The pointer returned stays valid, as
        // std::map does not move its entries.
        const auto [entry, added] = fonts_.try_emplace(font.getObjectID());
        if (added) {
            Read(At(font, "/ToUnicode"), entry->second);
        }
        return &entry->second;
    }

private:
    // Only single codes: the filter writes no ranges.
    static void Read(Object cmap, std::set<int>& codes) {
        const std::string text = cmap.isStream() ? StreamData(cmap) : "";
        for (size_t block = text.find("beginbfchar"); block != std::string::npos;
             block = text.find("beginbfchar", block + 1)) {
            const size_t end = text.find("endbfchar", block);
            // Takes the lines up to endbfchar that look like "<0041> <0061>". The four digits
            // after the first bracket are the code, here 0x41 = 65; the text that it maps to is
            // not looked at.
            for (size_t line = text.find('\n', block); line < end; line = text.find('\n', line + 1)) {
                if (text.compare(line + 1, 1, "<") == 0 && text.find("> <", line) < end) {
                    codes.insert(std::stoi(text.substr(line + 2, 4), nullptr, 16));
                }
            }
        }
    }

    std::map<int, std::set<int>> fonts_;
};

// What the document claims, and so the limits that it keeps besides those of every file.
struct Claims {
    // Turns on CheckPDFA1Limits, for objects and for the operands in contents.
    bool pdfa1 = false;
    // Turns on CheckPageSize.
    bool pdfa3 = false;
};

Claims ReadClaims(const PdfReader& reader) {
    Object metadata = At(reader.Catalog(), "/Metadata");
    const std::string packet = metadata.isStream() ? StreamData(metadata) : "";
    // Finds the part number only when it is written as an element. Without a metadata stream the
    // packet is empty and neither claim is made.
    return {.pdfa1 = packet.find("<pdfaid:part>1<") != std::string::npos,
            .pdfa3 = packet.find("<pdfaid:part>3<") != std::string::npos};
}

// The implementation limits of PDF 1.4 that PDF/A-1 holds every file to (ISO 19005-1, 6.1.12).
void CheckPDFA1Limits(Object object, const std::string& where, Faults& faults) {
    constexpr size_t kLongestArray = 8191;
    constexpr double kLargestReal = 32767;
    // Integers pass here, as isReal holds only for numbers written with a decimal point.
    if (object.isReal() && std::abs(object.getNumericValue()) > kLargestReal) {
        faults.push_back(where + " holds the real number " + object.unparse() + ", beyond PDF/A-1's limit");
    }
    std::vector<Object> items;
    if (object.isArray()) {
        items = object.getArrayAsVector();
        if (items.size() > kLongestArray) {
            faults.push_back(where + " holds an array of " + std::to_string(items.size()) + " elements");
        }
    } else if (object.isDictionary()) {
        for (const auto& [key, value] : object.getDictAsMap()) {
            items.push_back(value);
        }
    }
    for (const Object& item : items) {
        // An indirect item is an object of its own, which CheckObjects visits by itself. Following
        // it here would repeat reports and could run in circles, as from a page to its parent and
        // back.
        if (!item.isIndirect()) {
            CheckPDFA1Limits(item, where, faults);
        }
    }
}

// Checks one page's contents or one form. qpdf hands over each operand and operator in order;
// operands pile up until their operator arrives, and the checks then read them. State such as open
// brackets starts anew with each checker. The faults and glyph texts are held by reference and
// must outlive it.
class ContentChecker : public Object::ParserCallbacks {
public:
    ContentChecker(const Object& resources, std::string where, Faults& faults, GlyphTexts& texts, Claims claims)
        : resources_(resources), where_(std::move(where)), faults_(faults), texts_(texts), claims_(claims) {}

    void handleObject(Object object) override {
        if (!object.isOperator()) {
            CheckOperand(object);
            operands_.push_back(object);
            return;
        }
        const std::string operation = object.getOperatorValue();
        CheckPath(operation);
        CheckBrackets(operation);
        CheckResource(operation);
        CheckText(operation);
        // CheckText has already used at(1) on this operator, so a BDC with fewer than two operands
        // has thrown before this line. A property list given by name has no /MCID to find here and
        // is passed over.
        if (operation == "BDC" && At(operands_.at(1), "/MCID").isInteger()) {
            mcids.push_back(At(operands_[1], "/MCID").getIntValueAsInt());
        }
        // Last, since each check above may read the operands.
        operands_.clear();
    }

    void handleEOF() override {
        if (!open_.empty() || inPath_ || !operands_.empty()) {
            Report("ends with something left open");
        }
    }

    // The marked-content numbers in the order of the content. CheckPages reads them once parsing
    // is over.
    std::vector<int> mcids;

private:
    void Report(const std::string& fault) { faults_.push_back(where_ + ": " + fault); }

    void CheckOperand(Object operand) {
        if (claims_.pdfa1) {
            CheckPDFA1Limits(operand, where_, faults_);
        }
        // Among operands, arrays serve TJ and d, which take strings and numbers. The same rule
        // holds for arrays of other operators, but not for those inside a property list.
        for (Object item : operand.isArray() ? operand.getArrayAsVector() : std::vector<Object>()) {
            if (!item.isNumber() && !item.isString()) {
                Report("an array holds " + item.unparse());
            }
        }
    }

    // A path begins with a move or a rectangle; what extends, clips or paints it needs one begun. Readers skip such
    // an operator, so what it was to draw or hide goes missing.
    void CheckPath(const std::string& operation) {
        const bool starts = IsOneOf(operation, " m re ");
        const bool goesOn = IsOneOf(operation, " l c v y h W W* ");
        const bool ends = IsOneOf(operation, " S s f F f* B B* b b* n ");
        if ((goesOn || ends) && !inPath_) {
            Report(operation + " has no current point or path");
        }
        if (!starts && !goesOn && !ends) {
            // Operators outside these lists are reported even when PDF defines them, such as sh or
            // BI, so new output that uses one needs an entry here.
            if (!IsOneOf(operation,
                         " q Q BT ET BMC BDC EMC cm w J j M d gs cs CS rg RG scn SCN Do Tf Td Tm Tj TJ Tc Tr Ts Tz ")) {
                Report("unknown operator " + operation);
            }
            if (inPath_) {
                Report("a path is unfinished before " + operation);
            }
        }
        // In "re W n" the path begins at re, lasts through W and ends at n. An operator that goes
        // on without a path does not begin one, so the next one is reported as well.
        inPath_ = starts || (inPath_ && goesOn);
    }

    void CheckBrackets(const std::string& operation) {
        // open_ holds the closer that each open bracket waits for, innermost last. After "q BT" it
        // is Q, ET, so a Q now is reported and removes nothing, because brackets must close in
        // reverse order.
        static const std::map<std::string, std::string> kClosers = {
            {"q", "Q"}, {"BT", "ET"}, {"BMC", "EMC"}, {"BDC", "EMC"}};
        // Readers keep 28 states at most (ISO 32000-1, Annex C), and PDF/A holds every file to that.
        constexpr size_t kDeepestSavedState = 28;
        // Counted before this q is added, so the 28th passes and the 29th is reported. Going
        // deeper still adds no further report, because the count is then past 28.
        if (operation == "q" && std::ranges::count(open_, "Q") == kDeepestSavedState) {
            Report("q nests deeper than 28");
        }
        if (kClosers.contains(operation)) {
            open_.push_back(kClosers.at(operation));
        } else if (!open_.empty() && open_.back() == operation) {
            open_.pop_back();
        } else if (IsOneOf(operation, " Q ET EMC ")) {
            Report(operation + " closes nothing of its kind");
        }
    }

    void CheckResource(const std::string& operation) {
        static const std::map<std::string, std::string> kKinds = {
            {"Tf", "/Font"}, {"Do", "/XObject"}, {"gs", "/ExtGState"}, {"cs", "/ColorSpace"}, {"CS", "/ColorSpace"}};
        // Names come with their slash, so Tf with /F1 looks up "/Font/F1". A missing operand makes
        // at() throw, which FindFaults records.
        if (kKinds.contains(operation) && At(resources_, kKinds.at(operation) + operands_.at(0).getName()).isNull()) {
            Report(operands_[0].getName() + " is not among the resources");
        }
    }

    // Every glyph drawn has a text, from the font or from a span that gives the text of what it encloses.
    void CheckText(const std::string& operation) {
        if (operation == "BMC" || operation == "BDC") {
            // BMC adds an entry too, so that each EMC removes the entry of its own opener.
            actualTexts_.push_back(operation == "BDC" && At(operands_.at(1), "/ActualText").isString());
        } else if (operation == "EMC" && !actualTexts_.empty()) {
            // An EMC too many finds the list empty and is left to CheckBrackets to report.
            actualTexts_.pop_back();
        } else if (operation == "Tf") {
            font_ = At(resources_, "/Font" + operands_.at(0).getName());
        } else if ((operation == "Tj" || operation == "TJ") && !std::ranges::count(actualTexts_, true)) {
            CheckCodes(operands_.at(0));
        }
    }

    void CheckCodes(Object shown) {
        const std::set<int>* texts = texts_.Of(font_);
        // TJ mixes strings with numbers that shift the next glyph. The numbers count as empty
        // strings here.
        for (Object item : shown.isArray() ? shown.getArrayAsVector() : std::vector<Object>{shown}) {
            const std::string codes = item.isString() ? item.getStringValue() : "";
            for (size_t i = 0; texts != nullptr && i + 1 < codes.size(); i += 2) {
                // The high byte comes first: the bytes 1 and 44 make 256 + 44 = 300. Without the
                // casts, bytes from 128 up would turn negative where char is signed.
                const int code = static_cast<uint8_t>(codes[i]) * 256 + static_cast<uint8_t>(codes[i + 1]);
                if (!texts->contains(code)) {
                    Report("glyph " + std::to_string(code) + " of " + font_.unparse() + " has no text");
                }
            }
        }
    }

    Object resources_;
    std::string where_;
    Faults& faults_;
    GlyphTexts& texts_;
    std::vector<Object> operands_;
    std::vector<std::string> open_;
    std::vector<bool> actualTexts_;  // For each open sequence of marked content.
    Object font_;
    bool inPath_ = false;
    Claims claims_;
};

void CheckCrossReferences(const PdfReader& reader, const std::string& pdf, Faults& faults) {
    const auto table = reader.Qpdf().getXRefTable();
    for (const auto& [object, entry] : table) {
        const std::string header = std::to_string(object.getObj()) + " 0 obj";
        // The header must stand at the very offset: one byte late in "12 0 obj" reads "2 0 obj"
        // and fails. Generation 0 is expected throughout. An offset past the end of the file makes
        // compare throw.
        if (pdf.compare(entry.getOffset(), header.size(), header) != 0) {
            faults.push_back("the cross-reference table does not lead to " + header);
        }
    }
    // /Size is one more than the highest object number, since object 0 heads the free list.
    // Objects 1 to 9 need 10, so a gap in the numbering is reported as well.
    if (At(reader.Qpdf().getTrailer(), "/Size").getUIntValue() != table.size() + 1) {
        faults.emplace_back("/Size does not count the objects");
    }
}

// A reference to an object that is missing reads as null.
void CheckReferences(Object container, const std::string& where, Faults& faults) {
    std::vector<Object> items = container.isArray() ? container.getArrayAsVector() : std::vector<Object>();
    if (container.isDictionary()) {
        for (const auto& [key, value] : container.getDictAsMap()) {
            items.push_back(value);
            // Catches a null written out as well as a reference that leads nowhere; the latter is
            // reported again below, with its number. In an array only the reference counts as a
            // fault.
            if (items.back().isNull()) {
                faults.push_back(std::string(where).append(" has no value for ").append(key));
            }
        }
    }
    for (Object& item : items) {
        // Only direct values are entered, since CheckObjects passes in each indirect object
        // itself.
        if (!item.isIndirect()) {
            CheckReferences(item, where, faults);
        } else if (item.isNull()) {
            faults.push_back(where + " refers to the missing object " + item.unparse());
        }
    }
}

void CheckStream(Object stream, const std::string& where, Faults& faults, GlyphTexts& texts, Claims claims) {
    // Each stream is decoded, whatever its kind, so data that its filters cannot decode comes to
    // light here.
    const bool empty = StreamData(stream).empty();
    if (At(stream, "/Subtype").isNameAndEquals("/Form") && At(stream, "/BBox").isArray()) {
        // A form is checked against its own /Resources, not those of a page that draws it.
        ContentChecker checker(At(stream, "/Resources"), where, faults, texts, claims);
        stream.parseAsContents(&checker);
    } else if (At(stream, "/Subtype").isNameAndEquals("/Image") && empty) {
        faults.push_back(where + " is an image without data");
    }
}

void CheckObjects(const PdfReader& reader, Faults& faults, GlyphTexts& texts, Claims claims) {
    for (Object object : reader.Qpdf().getAllObjects()) {
        const std::string where = "object " + std::to_string(object.getObjectID());
        // The check enters only arrays and dictionaries, so a stream is passed as its dictionary.
        CheckReferences(object.isStream() ? object.getDict() : object, where, faults);
        if (claims.pdfa1) {
            CheckPDFA1Limits(object.isStream() ? object.getDict() : object, where, faults);
        }
        if (object.isStream()) {
            CheckStream(object, where, faults, texts, claims);
        }
        // These two are garbled when they bypass encryption.
        Object registry = At(object, "/CIDSystemInfo/Registry");
        Object language = At(object, "/Lang");
        const auto isPrintable = [](char c) { return c >= ' ' && c <= 'z'; };
        // Decrypting a string that was never encrypted yields noise. The registry is therefore
        // compared with the one expected value, and a language tag such as "en-US" must stay
        // between the space and z. An absent entry is no fault.
        if ((registry.isString() && registry.getStringValue() != "Adobe") ||
            (language.isString() && !std::ranges::all_of(language.getStringValue(), isPrintable))) {
            faults.push_back(where + " holds a garbled string");
        }
    }
}

// The keys and values of a name tree or number tree, in turn and in file order.
void CollectLeaves(const Object& node, const std::string& key, std::vector<Object>& leaves) {
    // A node with /Kids is a branch; any other holds its pairs under the key, /Names or /Nums. A
    // tree that is absent adds nothing.
    if (Object kids = At(node, "/Kids"); kids.isArray()) {
        for (const Object& kid : kids.getArrayAsVector()) {
            CollectLeaves(kid, key, leaves);
        }
    } else if (Object items = At(node, key); items.isArray()) {
        std::ranges::copy(items.getArrayAsVector(), std::back_inserter(leaves));
    }
}

void CheckNameTrees(const PdfReader& reader, Faults& faults) {
    for (const std::string tree : {"/Names/Dests", "/Names/JavaScript", "/Names/EmbeddedFiles"}) {
        std::vector<Object> leaves;
        CollectLeaves(At(reader.Catalog(), tree), "/Names", leaves);
        // Names sit at even places, so each is compared with the one two before it, across leaves
        // too. Order matters because readers search these trees by halving. Equal names pass.
        for (size_t i = 2; i < leaves.size(); i += 2) {
            if (leaves[i].getStringValue() < leaves[i - 2].getStringValue()) {
                faults.push_back(tree + " is not sorted");
            }
        }
    }
}

bool HasKid(const Object& element, const std::function<bool(const Object&)>& matches) {
    Object kids = At(element, "/K");
    // A /K that holds a lone kid instead of an array counts as having none.
    return kids.isArray() && std::ranges::any_of(kids.getArrayAsVector(), matches);
}

void CheckParents(Object page, const std::vector<int>& mcids, const std::map<std::string, Object>& parents,
                  const std::string& where, Faults& faults) {
    // The map is keyed by the written number. A page or annotation without its entry asks for
    // "null", finds nothing and is reported.
    const auto parentOf = [&](Object key) {
        return parents.contains(key.unparse()) ? parents.at(key.unparse()) : Object::newNull();
    };
    // For a page the parent tree gives an array of elements, indexed by MCID. MCID 3 leads to the
    // fourth, whose kids must include one with /MCID 3 and this page as /Pg. References are
    // compared as written, such as "12 0 R".
    const Object owners = parentOf(At(page, "/StructParents"));
    for (const int mcid : mcids) {
        const std::string number = std::to_string(mcid);
        if (!HasKid(At(owners, "/" + number), [&](const Object& kid) {
                return At(kid, "/MCID").unparse() == number && At(kid, "/Pg").unparse() == page.unparse();
            })) {
            faults.push_back(
                std::string(where).append(": the parent tree does not lead to the element of MCID ").append(number));
        }
    }
    Object annotations = At(page, "/Annots");
    for (Object annotation : annotations.isArray() ? annotations.getArrayAsVector() : std::vector<Object>()) {
        // A signature field belongs to the structure only when the host describes a Form element for it.
        if (!At(annotation, "/FT").isNameAndEquals("/Sig") &&
            !HasKid(parentOf(At(annotation, "/StructParent")),
                    [&](const Object& kid) { return At(kid, "/Obj").unparse() == annotation.unparse(); })) {
            faults.push_back(where + ": the parent tree does not lead to the element of " + annotation.unparse());
        }
    }
}

// ISO 19005-3, 6.1.13: each page boundary spans 3 to 14,400 units each way.
void CheckPageSize(const Object& page, const std::string& where, Faults& faults) {
    for (const std::string box : {"/MediaBox", "/CropBox", "/BleedBox", "/TrimBox", "/ArtBox"}) {
        Object edges = At(page, box);
        if (!edges.isArray() || edges.getArrayNItems() != 4) {
            continue;
        }
        // The corners may come in either order, hence the absolute value: a box from 595 to 0 is
        // 595 wide.
        const double width =
            std::abs(edges.getArrayItem(2).getNumericValue() - edges.getArrayItem(0).getNumericValue());
        const double height =
            std::abs(edges.getArrayItem(3).getNumericValue() - edges.getArrayItem(1).getNumericValue());
        if (std::min(width, height) < 3 || std::max(width, height) > 14400) {
            faults.push_back(std::string(where).append(": ").append(box).append(" is outside PDF/A-3's page sizes"));
        }
    }
}

void CheckPages(const PdfReader& reader, Faults& faults, GlyphTexts& texts, Claims claims) {
    const Object parentTree = At(reader.Catalog(), "/StructTreeRoot/ParentTree");
    std::vector<Object> leaves;
    CollectLeaves(parentTree, "/Nums", leaves);
    std::map<std::string, Object> parents;
    // Leaves alternate between number and owner; a last number without an owner is ignored.
    for (size_t i = 0; i + 1 < leaves.size(); i += 2) {
        parents.emplace(leaves[i].unparse(), leaves[i + 1]);
    }
    int number = 0;
    for (Object page : reader.Qpdf().getAllPages()) {
        const std::string where = "page " + std::to_string(++number);
        ContentChecker checker(At(page, "/Resources"), where, faults, texts, claims);
        // qpdf parses the page's streams as one, so a q may close in a later stream. This must run
        // before CheckParents, which needs the numbers it collects.
        page.parsePageContents(&checker);
        if (claims.pdfa3) {
            CheckPageSize(page, where, faults);
        }
        // A document without a parent tree is not tagged, so it owes no way back to a structure.
        if (!leaves.empty()) {
            CheckParents(page, checker.mcids, parents, where, faults);
        }
    }
}

}  // namespace

std::vector<std::string> FindFaults(const std::string& pdf, const std::string& password) {
    Faults faults;
    try {
        const PdfReader reader(pdf, password);
        CheckCrossReferences(reader, pdf, faults);
        GlyphTexts texts;
        const Claims claims = ReadClaims(reader);
        CheckObjects(reader, faults, texts, claims);
        CheckNameTrees(reader, faults);
        CheckPages(reader, faults, texts, claims);
        // Read after the checks, since qpdf parses objects on demand and they may raise warnings
        // of their own. Suppressing warnings only stops qpdf from printing them.
        for (const QPDFExc& warning : reader.Qpdf().getWarnings()) {
            faults.emplace_back(warning.what());
        }
    } catch (const std::exception& error) {
        // Covers a file that cannot be opened, such as with a wrong password, and an at() that
        // throws within a check. Later checks are skipped, so the list may be incomplete.
        faults.emplace_back(error.what());
    }
    return faults;
}

}  // namespace qd::test
