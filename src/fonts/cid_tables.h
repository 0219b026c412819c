#pragma once

#include <cstdint>
#include <span>

// What the predefined UCS-2 CMaps make of a character. A viewer finds the widths of a CJK font by these CIDs.
namespace qd {

struct CidRange {
    char16_t first;
    char16_t last;
    uint16_t firstCid;
};

// In ascending order, without overlaps.
using CidTable = std::span<const CidRange>;

CidTable GetJapan1Table();
CidTable GetGB1Table();
CidTable GetKorea1Table();
CidTable GetCNS1Table();

// The CID of the space for a character that the table lacks.
uint16_t LookUpCid(CidTable table, char32_t codePoint);

}  // namespace qd
