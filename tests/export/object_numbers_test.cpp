#include <gmock/gmock.h>

#include "export/exporter.h"
#include "export/objects.h"

namespace qd::test {
namespace {

const auto kRefused = testing::Throws<vk::exception>(testing::Field(&vk::exception::result, Result::Failure));

TEST(ObjectNumbers, AreReservedInBlocksAfterTheLast) {
    ObjectTable objects;
    objects.Reserve(2);
    const ObjectBlock block = objects.Reserve(6);
    EXPECT_EQ(block.Size(), 6u);
    EXPECT_EQ(objects.IndexOf(block[0]), 3u);
    EXPECT_EQ(objects.IndexOf(block[5]), 8u);
    EXPECT_EQ(objects.Count(), 8u);
    EXPECT_FALSE(objects.IsWritten(block[5]));
    EXPECT_THAT([&] { (void)block[6]; }, kRefused);

    const ObjectBlock none = objects.Reserve(0);
    EXPECT_EQ(none.Size(), 0u);
    EXPECT_EQ(objects.Count(), 8u);
    EXPECT_THAT([&] { (void)none[0]; }, kRefused);
}

// A reference to nothing, or to a number that this export never gave out, would point at no object or at another
// one; the writers refuse both before a byte is written.
TEST(ObjectNumbers, WritersRefuseNoneAndNumbersNeverReserved) {
    ObjectTable elsewhere;
    const ObjectNumber foreign = elsewhere.Reserve(3)[2];
    for (const ObjectNumber object : {ObjectNumber(), foreign}) {
        PDFExporter pdf(HostArguments{});
        EXPECT_THAT([&] { pdf.WriteRef(object); }, kRefused);
        EXPECT_THAT([&] { pdf.WriteBareRef(object); }, kRefused);
        EXPECT_THAT([&] { pdf.BeginObject(object); }, kRefused);
        EXPECT_EQ(pdf.Offset(), 0u);
    }
    EXPECT_THAT([&] { (void)elsewhere.IndexOf(ObjectNumber()); }, kRefused);
}

}  // namespace
}  // namespace qd::test
