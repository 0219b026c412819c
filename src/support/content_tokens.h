#pragma once

#include <cstddef>
#include <string_view>

namespace qd {

// Reads the operators that the filter wrote into a content stream, one at a time: each with the text of its operands.
class ContentTokens {
public:
    explicit ContentTokens(std::string_view content) : content_(content) {}

    // False at the end. An operator's text runs from its first operand to its own end: "1 0 0 1 0 0 cm".
    bool Next(std::string_view& operation, std::string_view& whole);

    // Whether a real number among the operands lies beyond ±`limit`. Integers have limits of their own.
    static bool HasRealBeyond(std::string_view content, double limit);

private:
    std::string_view content_;
    size_t at_ = 0;
};

}  // namespace qd
