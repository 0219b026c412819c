#pragma once

#include <array>
#include <string>

#include "export/objects.h"
#include "support/geometry.h"

namespace qd {

// What the text state does for a font that cannot do it itself.
struct Simulation {
    bool operator==(const Simulation&) const = default;

    bool bold = false;
    bool italic = false;
    bool scaled = false;
};

struct TextState {
    uint32_t fontResource = 0;
    int32_t fontSize = 0;  // In twips.
    Simulation simulation;
    int32_t scaling = 100;  // In percent; written when the simulation is scaled.
};

// For each alpha value from 0 to 255, the graphics state that sets it, once a page has used it.
using AlphaTable = std::array<ObjectNumber, 256>;

struct ContentState {
    // Where operators go.
    std::string& Current() { return collectingForm ? form : page; }

    std::string page;
    std::string form;
    bool collectingForm = false;

    bool textObjectOpen = false;
    bool textArrayOpen = false;  // Of the open text object's TJ operator.
    Simulation simulation;       // Of the open text object.
    bool textStringOpen = false;
    char stringOpener = '(';
    char stringCloser = ')';

    AlphaTable fillAlphas{};
    AlphaTable strokeAlphas{};
};

}  // namespace qd
