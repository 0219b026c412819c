#include "document/struct_search.h"

#include <optional>
#include <vector>

namespace qd {
namespace {

using enum PDFStructType;

// A description can nest sections and tables as deeply as it likes, and each search would cost more than the last
// without a limit. This one lies well beyond the cells of the most deeply nested tables.
constexpr size_t kMaxSearchDepth = 4096;

// Why a search comes to an element: it covers the range and may take the thing, or something below it may.
enum class Role { Candidate, Passage };

// One element on the way from the root to where the search is now.
class Visit {
public:
    Visit(PDFStructElem& element, Role role, ParagraphRange range)
        : element_(&element), role_(role), range_(range), done_(element.GetRange().first > range.first) {}

    PDFStructElem& Element() const { return *element_; }
    bool IsCandidate() const { return role_ == Role::Candidate; }

    // First the children that cover the range, then those below which there may be something that does.
    std::optional<Visit> Next() {
        if (done_) {
            return std::nullopt;
        }
        if (PDFStructElem* child = NextCovering()) {
            return Visit(*child, Role::Candidate, range_);
        }
        if (PDFStructElem* child = NextToPassThrough()) {
            return Visit(*child, Role::Passage, range_);
        }
        return std::nullopt;
    }

private:
    template <typename Test>
    PDFStructElem* Advance(size_t& next, Test test) const {
        const std::optional<size_t> found = element_->GetChildIndex().Find(next, test);
        next = found ? *found + 1 : element_->GetChildren().size();
        return found ? element_->GetChildren()[*found].get() : nullptr;
    }

    PDFStructElem* NextCovering() {
        return Advance(nextCovering_, [this](const SiblingSummary& siblings) {
            return siblings.lowestFirst <= range_.first && range_.last <= siblings.highestLast;
        });
    }

    PDFStructElem* NextToPassThrough() {
        const auto endsWalk = [this](const SiblingSummary& siblings) {
            return siblings.highestFirstWithin > range_.first;
        };
        const auto matters = [&](const SiblingSummary& siblings) {
            return endsWalk(siblings) || range_.last <= siblings.highestLastWithin;
        };
        while (!done_) {
            PDFStructElem* child = Advance(nextToPassThrough_, matters);
            done_ = child == nullptr || endsWalk(child->GetSummary());
            // A child that covers the range has been searched already, and all below it refused.
            if (child != nullptr && !(child->IsSearchable() && child->ContainsRange(range_))) {
                return child;
            }
        }
        return nullptr;
    }

    PDFStructElem* element_;
    Role role_;
    ParagraphRange range_;
    bool done_;
    size_t nextCovering_ = 0;
    size_t nextToPassThrough_ = 0;
};

// The element that takes something of this range, or null.
template <typename Accepts>
PDFStructElem* FindPlace(PDFStructElem& root, ParagraphRange range, Accepts accepts) {
    constexpr size_t kUsualDepth = 16;
    std::vector<Visit> path;
    path.reserve(kUsualDepth);
    path.emplace_back(root, Role::Candidate, range);
    while (!path.empty()) {
        Visit& visit = path.back();
        const std::optional<Visit> next = path.size() < kMaxSearchDepth ? visit.Next() : std::nullopt;
        if (next) {
            path.push_back(*next);
        } else if (visit.IsCandidate() && accepts(visit.Element().GetType())) {
            return &visit.Element();
        } else {
            path.pop_back();
        }
    }
    return nullptr;
}

// Whether a link or a form field in text of one type may stand in an element of another.
bool AcceptsInline(PDFStructType holder, PDFStructType textType) {
    if (holder == P) {
        return true;
    }
    if (textType == LBody) {
        return holder == LI || holder == LBody;
    }
    return textType != Lbl;
}

}  // namespace

PDFStructElem& AddMarkedContentAt(PDFStructElem& root, const StructPosition& position, uint32_t mcid,
                                  LanguageId language) {
    PDFStructElem* found = FindPlace(root, {position.number, position.number},
                                     [&](PDFStructType holder) { return holder != Lbl || position.type != LBody; });
    PDFStructElem* holder = found != nullptr ? found : &root;
    if (holder->GetType() != position.type) {
        holder = &holder->AddChildElement(position.type, position.number);
        holder->SetLanguage(language);
        holder->SetPageRef(position.page);
    }
    holder->AddMCRKid(mcid, position);
    return *holder;
}

PDFStructElem& AddStructElementAt(PDFStructElem& root, std::unique_ptr<PDFStructElem> element, PDFStructType textType) {
    const ParagraphRange range = element->GetRange();
    const bool isInline = element->GetType() == Link || element->GetType() == Form;
    PDFStructElem* parent =
        FindPlace(root, range, [&](PDFStructType holder) { return !isInline || AcceptsInline(holder, textType); });
    if (parent == nullptr) {
        parent = &root;
    } else if (isInline && textType == LBody && parent->GetType() == LI) {
        parent = &parent->AddChildElement(LBody, range.first, range);
        parent->SetPageRef(element->GetPageRef());
    }
    return parent->AddChildKid(std::move(element), range.first);
}

}  // namespace qd
