// PNG and JPEG files on a page, written as they are and re-encoded.

#include <zlib.h>

#include "modes.h"
#include "support/byte_reader.h"
#include "support/pictures.h"

namespace {

// Without this, hardly any change to a PNG would get past the decoder's first check.
void RepairChecksums(std::string& png) {
    constexpr size_t kSignature = 8;
    constexpr size_t kField = 4;  // A chunk is its length, its type, its data and a checksum of the last two.
    const qd::ByteReader reader(qd::AsBytes(png));
    for (size_t at = kSignature; reader.Has(at, kField) && reader.Has(at, reader.U32(at) + 3 * kField);) {
        const qd::Bytes covered = reader.Slice(at + kField, reader.U32(at) + kField);
        const uLong checksum = crc32(0, covered.data(), covered.size());
        at += kField + covered.size();
        for (const int shift : {24, 16, 8, 0}) {
            png[at++] = static_cast<char>(checksum >> shift);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string file(data, data + size);
    const bool isPng = file.starts_with("\x89PNG");
    if (isPng) {
        RepairChecksums(file);
    }
    const std::string quality = size / 4 % 2 != 0 ? R"( compressionQuality="50")" : "";
    qd::test::Request request = qd::test::RequestInMode(size);
    request.pages = {qd::test::Page(R"(<image width="900" height="900")" + quality + R"( href=")" +
                                    qd::test::DataUri(isPng ? "png" : "jpeg", file) + R"("/>)")};
    qd::test::Export(request);
    return 0;
}
