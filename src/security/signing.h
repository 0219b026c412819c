#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "export/objects.h"
#include "security/signature_requests.h"
#include "security/signer.h"

namespace qd {

// The place in the document that the signature being made will fill.
struct SignatureSlot {
    uint32_t begin = 0;  // At the "<" of /Contents.
    uint32_t end = 0;    // Behind its ">". The /ByteRange entry stands on the next line.
    uint32_t byteRangeSize = 0;
};

// A revision that signs one field.
struct IncrementalUpdate {
    ObjectNumber widget;
    ObjectNumber signature;
    uint32_t previousXref = 0;
};

struct SigningState {
    bool HasMainSignature() const { return mainSignature.Size() > 0; }

    // The main signature's objects, its widget first.
    ObjectBlock mainSignature;
    std::vector<FurtherSignature> requests;

    // Of the main signature until that is made, then of each request in turn.
    std::optional<Signer> signer;
    SignatureSlot slot;
};

}  // namespace qd
