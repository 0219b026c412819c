#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qd {

// Readers keep at most 28 graphics states saved at once (ISO 32000-1 Annex C), and PDF/A holds every file to that. A
// picture saves one more inside its element, so elements save at most this many in one content stream.
inline constexpr size_t kDeepestSavedState = 27;

// What an element's own operators leave set in the graphics state, once its output has run: its transforms and clips
// in their order, and the last value it gave each other parameter. Painted paths, text and marked content leave
// nothing; nor does what a "q" and its "Q" enclose.
class StateEffect {
public:
    // Takes in operators that the filter wrote, whole and in their order.
    void Read(std::string_view content);
    bool IsEmpty() const { return placement_.empty() && parameters_.empty(); }
    void Clear();

    // What sets the same, after a "q" that restored the state before.
    static std::string Replay(const std::vector<const StateEffect*>& effects);

private:
    enum class Parameter : char {
        LineWidth,
        LineCap,
        LineJoin,
        MiterLimit,
        Dashes,
        FillSpace,
        FillColor,
        StrokeSpace,
        StrokeColor,
        GraphicsState
    };
    struct Setting {
        Parameter parameter;
        std::string operation;
    };

    void Set(Parameter parameter, std::string_view operation);
    static void Set(std::vector<Setting>& settings, const Setting& setting);

    std::vector<std::string> placement_;  // "cm" and clipping paths.
    std::vector<Setting> parameters_;
    std::string path_;  // Being built.
    bool clips_ = false;
    int saved_ = 0;  // Within the operators read.
};

// Brackets each element's output in "q" and "Q" while fewer than kDeepestSavedState states are saved in its content
// stream. A deeper element saves none: when it has changed the state, it restores what the one that saved the last
// state, and the elements since, had set, by a "Q" and "q" and their operators again. The output of a document that
// nests no deeper is as without it.
class StateNesting {
public:
    void Enter(std::string& content);
    void Leave();

private:
    struct Frame {
        std::string* content;
        size_t saved;     // States saved in its content, its own included.
        bool saves;       // Whether it wrote a "q".
        bool tracked;     // Whether its effect is followed: it is the last that saves, or beyond.
        size_t readUpTo;  // Of its content, while tracked.
        StateEffect effect;
    };

    static void ReadOwnOutput(Frame& frame);

    // Frames beyond the open ones are kept for their storage.
    std::vector<Frame> frames_;
    size_t open_ = 0;
};

}  // namespace qd
