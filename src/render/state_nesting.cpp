/*
 * Saves and restores the graphics state around nested output, and works out from the text already
 * written what has to be set again once no further state may be saved. Enter and Leave come in
 * pairs, innermost first, and share a stack of frames. For a tracked frame, StateEffect::Read
 * takes in its text piece by piece, between its children, and Leave joins the effects of the
 * enclosing frames through Replay. Frames hold pointers to the strings given to Enter, so each
 * string must stay where it is until the matching Leave.
 */
#include "render/state_nesting.h"

#include <algorithm>
#include <array>

#include "support/content_tokens.h"

namespace qd {
namespace {

bool IsOneOf(std::string_view word, std::initializer_list<std::string_view> words) {
    return std::ranges::find(words, word) != words.end();
}

}  // namespace

void StateEffect::Read(std::string_view content) {
    ContentTokens tokens(content);
    std::string_view operation;
    std::string_view whole;
    while (tokens.Next(operation, whole)) {
        if (operation == "q") {
            ++saved_;
        } else if (operation == "Q") {
            // A "Q" without its "q" leaves the count at 0, so that what follows is still read.
            saved_ = std::max(saved_ - 1, 0);
        } else if (saved_ > 0) {
            continue;
        } else if (IsOneOf(operation, {"m", "l", "c", "v", "y", "h", "re"})) {
            path_.append(whole).push_back('\n');
        } else if (operation == "W" || operation == "W*") {
            clips_ = true;
            path_.append(operation).push_back(' ');
        } else if (IsOneOf(operation, {"n", "f", "F", "f*", "S", "s", "B", "B*", "b", "b*"})) {
            if (clips_) {
                // Whatever operator ended the path, "n" takes its place, so that a replay clips
                // without painting again: "0 0 9 9 re", "W" and "f" become "0 0 9 9 re\nW n\n".
                placement_.push_back(path_ + "n\n");
            }
            path_.clear();
            clips_ = false;
        } else if (operation == "cm") {
            // An identity transform changes nothing. Kept, it would make IsEmpty false and cost a
            // needless restore in Leave.
            if (whole != "1 0 0 1 0 0 cm") {
                placement_.emplace_back(whole).push_back('\n');
            }
        } else {
            constexpr auto kParameters = std::to_array<std::pair<std::string_view, Parameter>>({
                {"w", Parameter::LineWidth},
                {"J", Parameter::LineCap},
                {"j", Parameter::LineJoin},
                {"M", Parameter::MiterLimit},
                {"d", Parameter::Dashes},
                {"gs", Parameter::GraphicsState},
                {"cs", Parameter::FillSpace},
                {"CS", Parameter::StrokeSpace},
                {"rg", Parameter::FillColor},
                {"g", Parameter::FillColor},
                {"k", Parameter::FillColor},
                {"sc", Parameter::FillColor},
                {"scn", Parameter::FillColor},
                {"RG", Parameter::StrokeColor},
                {"G", Parameter::StrokeColor},
                {"K", Parameter::StrokeColor},
                {"SC", Parameter::StrokeColor},
                {"SCN", Parameter::StrokeColor},
            });
            // Text, marked content, pictures and the text state, which each text object sets for itself, leave
            // nothing that a later element relies on.
            const auto* found =
                std::ranges::find(kParameters, operation, &std::pair<std::string_view, Parameter>::first);
            if (found != kParameters.end()) {
                Set(found->second, whole);
            }
        }
    }
}

void StateEffect::Set(Parameter parameter, std::string_view operation) {
    // The line break separates the operators in a replay, and the suffix tests in the other Set
    // count on it.
    Set(parameters_, {parameter, std::string(operation).append("\n")});
}

// A colour space resets the colour, and an operator of a device colour sets the space as well.
void StateEffect::Set(std::vector<Setting>& settings, const Setting& setting) {
    const std::string_view operation = setting.operation;
    const auto devicePrefix = [](Parameter parameter) {
        return parameter == Parameter::FillColor ? Parameter::FillSpace : Parameter::StrokeSpace;
    };
    // The operators that are left, such as "rg" or "K", name their colour space themselves. After
    // "/A cs", "0.5 sc" and "1 0 0 rg", only the last remains.
    const bool deviceColor =
        (setting.parameter == Parameter::FillColor || setting.parameter == Parameter::StrokeColor) &&
        !operation.ends_with("sc\n") && !operation.ends_with("scn\n") && !operation.ends_with("SC\n") &&
        !operation.ends_with("SCN\n");
    // Erasing before appending keeps the settings in the order in which they were last made, so a
    // colour stays behind the space it belongs to. `setting` must not be an element of `settings`,
    // which the erasing may move.
    std::erase_if(settings, [&](const Setting& earlier) {
        if (setting.parameter == Parameter::GraphicsState) {
            // Two different "gs" operators may set different entries, so one replaces only its
            // exact repetition.
            return earlier.parameter == Parameter::GraphicsState && earlier.operation == operation;
        }
        if (earlier.parameter == setting.parameter) {
            return true;
        }
        if (setting.parameter == Parameter::FillSpace) {
            return earlier.parameter == Parameter::FillColor;
        }
        if (setting.parameter == Parameter::StrokeSpace) {
            return earlier.parameter == Parameter::StrokeColor;
        }
        return deviceColor && earlier.parameter == devicePrefix(setting.parameter);
    });
    settings.push_back(setting);
}

void StateEffect::Clear() {
    placement_.clear();
    parameters_.clear();
    path_.clear();
    clips_ = false;
    saved_ = 0;
}

std::string StateEffect::Replay(const std::vector<const StateEffect*>& effects) {
    std::string replay;
    std::vector<Setting> parameters;
    for (const StateEffect* effect : effects) {
        // Transforms build on each other, so those of all effects are written, outermost first.
        // The parameters are merged across the effects, and a value that a later one replaces is
        // not written.
        for (const std::string& operation : effect->placement_) {
            replay += operation;
        }
        for (const Setting& setting : effect->parameters_) {
            Set(parameters, setting);
        }
    }
    for (const Setting& setting : parameters) {
        replay += setting.operation;
    }
    return replay;
}

void StateNesting::Enter(std::string& content) {
    size_t saved = 0;
    // The innermost open frame on the same string has the current count. A string that no open
    // frame writes to starts at 0.
    for (size_t i = open_; i-- > 0;) {
        if (frames_[i].content == &content) {
            saved = frames_[i].saved;
            break;
        }
    }
    // The parent's text so far is read before the child adds any, or the child's operators would
    // count as the parent's.
    if (open_ > 0 && frames_[open_ - 1].tracked) {
        ReadOwnOutput(frames_[open_ - 1]);
    }
    if (open_ == frames_.size()) {
        frames_.emplace_back();
    }
    Frame& frame = frames_[open_++];
    frame.content = &content;
    // With 26 states saved, the element saves the 27th and is tracked; with 27, it saves none but
    // is tracked too; with 25, it saves one and needs no tracking.
    frame.saves = saved < kDeepestSavedState;
    frame.saved = saved + (frame.saves ? 1 : 0);
    frame.tracked = frame.saved == kDeepestSavedState;
    frame.effect.Clear();
    if (frame.saves) {
        content += "q\n";
    }
    // Reading starts behind the frame's own "q", which would otherwise make Read skip everything
    // after it as enclosed.
    frame.readUpTo = content.size();
}

void StateNesting::Leave() {
    Frame& frame = frames_[open_ - 1];
    std::string& content = *frame.content;
    if (frame.saves) {
        content += "Q\n";
    } else {
        ReadOwnOutput(frame);
        if (!frame.effect.IsEmpty()) {
            // Back to the state that the last "q" saved, and on to the one that the element began in.
            std::vector<const StateEffect*> effects;
            // The leaving frame is left out, since its changes are what is being undone. The walk
            // ends with the frame that wrote the last "q", whose own changes the "Q" below
            // discards as well.
            for (size_t i = open_ - 1; i-- > 0;) {
                if (frames_[i].content == &content) {
                    effects.push_back(&frames_[i].effect);
                    if (frames_[i].saves) {
                        break;
                    }
                }
            }
            std::ranges::reverse(effects);
            // The "q" puts back the level that the "Q" took, so the enclosing frame's own "Q"
            // still finds its match.
            content += "Q\nq\n";
            content += StateEffect::Replay(effects);
        }
    }
    --open_;
    // Skips the child's output, including any replay, which restores only what the parent's effect
    // already holds.
    if (open_ > 0 && frames_[open_ - 1].tracked) {
        frames_[open_ - 1].readUpTo = frames_[open_ - 1].content->size();
    }
}

void StateNesting::ReadOwnOutput(Frame& frame) {
    const std::string& content = *frame.content;
    // The string may only grow while the frame is open: substr throws if it has become shorter
    // than `readUpTo`.
    frame.effect.Read(std::string_view(content).substr(frame.readUpTo));
    frame.readUpTo = content.size();
}

}  // namespace qd
