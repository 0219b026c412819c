/*
 * Turns the host's block into the list of signatures to make, taking from it a record, then the
 * name and the address whose sizes that record gives.
 */
#include "security/signature_requests.h"

#include <unordered_set>

#include "qd/records.h"
#include "support/record_cursor.h"

namespace qd {

std::vector<FurtherSignature> ReadSignatureRequests(const ByteReader& block, size_t count) {
    RecordCursor cursor(block, Result::SigningFailed);
    std::vector<FurtherSignature> requests;
    std::unordered_set<std::u16string> names;
    for (size_t i = 0; i < count; ++i) {
        const auto record = cursor.TakeRecord<SignatureRequest>();
        std::u16string name = cursor.Take(record.nameSize).WideUnits();
        // Taken before the record is judged, so that a skipped one still leaves the cursor at the
        // next.
        const std::u16string address = cursor.Take(record.timestampUrlSize).WideUnits();
        // The certificate is tested first, so a record without one does not use up its name.
        if (record.certificate == nullptr || name.empty() || !names.insert(name).second) {
            continue;
        }
        // Some hosts count the NUL in.
        if (name.ends_with(u'\0')) {
            name.pop_back();
        }
        // Without a NUL, find gives npos and the whole address is kept.
        requests.push_back({record.certificate, std::move(name), address.substr(0, address.find(u'\0'))});
    }
    return requests;
}

}  // namespace qd
