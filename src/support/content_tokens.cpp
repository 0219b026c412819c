/*
 * Splits PDF content stream text into tokens just far enough to find operators and numbers. Both
 * public methods walk the text with SkipToken, which moves the position past one token and tells
 * its kind; a literal string is skipped whole, so words and numbers inside it are not seen. Next
 * keeps its position between calls, while HasRealBeyond scans the text it is given from the start.
 * Next hands out views, so the content must outlive them.
 */
#include "support/content_tokens.h"

#include <algorithm>
#include <cmath>

#include "support/numbers.h"

namespace qd {
namespace {

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool IsDelimiter(char c) {
    constexpr std::string_view kDelimiters = "()<>[]{}/%";
    return kDelimiters.find(c) != std::string_view::npos;
}

bool StartsNumber(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// Past a literal string that begins at `at`, with its escapes and balanced parentheses.
size_t SkipLiteralString(std::string_view text, size_t at) {
    // In "(a\)b(c))" the escaped parenthesis is skipped, the depth goes 1, 2, 1, 0, and the result
    // is 9. A string that never closes runs to the end of the text.
    int depth = 0;
    for (; at < text.size(); ++at) {
        if (text[at] == '\\') {
            ++at;
        } else if (text[at] == '(') {
            ++depth;
        } else if (text[at] == ')' && --depth == 0) {
            return at + 1;
        }
    }
    return text.size();
}

enum class Token { Operator, Number, Other };

// Past the token that begins at `at`, which is no white space.
Token SkipToken(std::string_view text, size_t& at) {
    const char first = text[at];
    const char next = at + 1 < text.size() ? text[at + 1] : '\0';
    if (first == '(') {
        at = SkipLiteralString(text, at);
    } else if ((first == '<' || first == '>') && next == first) {
        at += 2;
    } else if (first == '<') {
        // Without a closing '>' find gives npos. The min turns that into the last index, so adding
        // 1 gives the end of the text and does not wrap to 0.
        at = std::min(text.find('>', at), text.size() - 1) + 1;
    } else if (IsDelimiter(first) && first != '/') {
        ++at;
    } else {
        ++at;
        while (at < text.size() && !IsWhiteSpace(text[at]) && !IsDelimiter(text[at])) {
            ++at;
        }
        // The first character alone decides: "-.5" is a number and "T*" an operator.
        return first == '/' ? Token::Other : StartsNumber(first) ? Token::Number : Token::Operator;
    }
    return Token::Other;
}

}  // namespace

bool ContentTokens::Next(std::string_view& operation, std::string_view& whole) {
    size_t operands = std::string_view::npos;
    while (at_ < content_.size()) {
        if (IsWhiteSpace(content_[at_])) {
            ++at_;
            continue;
        }
        const size_t start = at_;
        if (operands == std::string_view::npos) {
            // Marks the first token since the last operator. For "0 0 m" the results are "m" and
            // "0 0 m"; for "q", which has no operands, both are "q".
            operands = start;
        }
        if (SkipToken(content_, at_) == Token::Operator) {
            operation = content_.substr(start, at_ - start);
            whole = content_.substr(operands, at_ - operands);
            return true;
        }
    }
    return false;
}

bool ContentTokens::HasRealBeyond(std::string_view content, double limit) {
    for (size_t at = 0; at < content.size();) {
        if (IsWhiteSpace(content[at])) {
            ++at;
            continue;
        }
        const size_t start = at;
        // Only numbers with a point count. With a limit of 100, "400" passes, while "-400.5" is
        // reported by its absolute value.
        if (SkipToken(content, at) == Token::Number &&
            content.substr(start, at - start).find('.') != std::string_view::npos) {
            const std::optional<float> number = TryParseFloat(content.substr(start, at - start));
            if (number && std::abs(*number) > limit) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace qd
