#include "security/signature_requests.h"

#include <unordered_set>

#include "export/support/errors.h"
#include "qd/records.h"

namespace qd {
namespace {

ByteReader Take(ByteReader& rest, size_t size) {
    if (!rest.Has(0, size)) {
        ThrowError(Result::SigningFailed);
    }
    const ByteReader taken = rest.Sub(0, size);
    rest = rest.From(size);
    return taken;
}

}  // namespace

std::vector<FurtherSignature> ReadSignatureRequests(ByteReader block, size_t count) {
    std::vector<FurtherSignature> requests;
    std::unordered_set<std::u16string> names;
    for (size_t i = 0; i < count; ++i) {
        const auto record = Take(block, sizeof(SignatureRequest)).Record<SignatureRequest>(0);
        std::u16string name = Take(block, record.nameSize).WideUnits();
        const std::u16string address = Take(block, record.timestampUrlSize).WideUnits();
        if (record.certificate == nullptr || name.empty() || !names.insert(name).second) {
            continue;
        }
        // Some hosts count the NUL in.
        if (name.ends_with(u'\0')) {
            name.pop_back();
        }
        requests.push_back({record.certificate, std::move(name), address.substr(0, address.find(u'\0'))});
    }
    return requests;
}

}  // namespace qd
