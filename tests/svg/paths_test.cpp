#include <gmock/gmock.h>

#include <regex>

#include "support/errors.h"
#include "support/text.h"
#include "svg/path_data.h"
#include "svg/shapes.h"

namespace qd {
namespace {

// Scaled so that the numbers come out as they went in, and without the zeros that end them.
std::string Convert(std::string_view data) {
    static const std::regex kZeros(R"(\.?0+ )");
    return std::regex_replace(PathDataToPDFPathW(Widen(data), {.a = 20, .d = 20}), kZeros, " ");
}

TEST(PathData, WritesPointsWithSixDecimals) {
    EXPECT_EQ(PathDataToPDFPathW(u"M10 20 L30 40 Z", {}), "0.500000 1.000000 m 1.500000 2.000000 l  h \n");
}

TEST(PathData, DrawsEveryCommand) {
    const std::vector<std::pair<std::string_view, std::string_view>> cases = {
        {"", "\n"},
        {" X5 m1 1 2 2 3 3", "1 1 m 3 3 l 6 6 l \n"},
        {"M1 2H3 4v5h1V0zl1 1 9", "1 2 m 3 2 l 4 2 l 4 7 l 5 7 l 5 0 l  h 2 3 l \n"},
        {"M1 1c1 0 2 1 2 2s2 2 2 0 1 1 1 0", "1 1 m 2 1 3 2 3 3 c 3 4 5 5 5 3 c 5 1 6 4 6 3 c \n"},
        {"M0 0q3 3 6 0t6 0", "0 0 m 2 2 4 2 6 0 c 8 -2 10 -2 12 0 c \n"},
        // A control point at the origin is reflected like any other.
        {"M0 0C1 1 0 0 5 5S9 9 9 0", "0 0 m 1 1 0 0 5 5 c 10 10 9 9 9 0 c \n"},
        {"M3 0Q0 0 0 3T3 6", "3 0 m 1 0 0 1 0 3 c 0 5 1 6 3 6 c \n"},
        // Only the previous segment's is, and only by a curve of its kind.
        {"M0 0C1 1 2 2 3 3H S4 4 5 5", "0 0 m 1 1 2 2 3 3 c 3 3 4 4 5 5 c \n"},
        {"M0 0Q3 3 6 0S7 7 8 8T8 5", "0 0 m 2 2 4 2 6 0 c 6 0 7 7 8 8 c 8 8 8 7 8 5 c \n"},
        // A segment that is one number short is as if it were not there.
        {"M0 0C1 1 2 2 3 3Q1 2 3A1 2 3 4 5 6T1S5 5 6 6", "0 0 m 1 1 2 2 3 3 c 4 4 5 5 6 6 c \n"},
        {"M0 0A1 1 0 0 1 2 0",
         "0 0 m -0.00001 -0.55229 0.44771 -1.00001 1 -1.00001 c 1.55229 -1.00001 2.00001 -0.55229 2 0 c \n\n"},
        {"M1 1A5 5 0 0 1 1 1a0 5 0 0 1 2 2", "1 1 m \n3 3 l \n\n"},
        // Path data that does not begin with a move draws nothing; a subpath is closed once.
        {"L1 1 M0 0 L2 2", "\n"},
        {"Z m1 1 2 2", "\n"},
        {"a1 1 0 0 1 2 0 M0 0 h1", "\n"},
        {"M1 1 2 2zZ l3 3z z", "1 1 m 2 2 l  h 4 4 l  h \n"},
    };
    for (const auto& [data, operators] : cases) {
        EXPECT_EQ(Convert(data), operators) << data;
    }
}

TEST(PathData, FailsWhenNumbersAreMissing) {
    for (const std::string_view data :
         {"M", "M0 0 10", "M0 0L", "M0 0C1 2 3 4", "M0 0S1 2", "M0 0T", "M0 0A1 2 3 4 5", "Z C1 2 3"}) {
        EXPECT_THROW(Convert(data), vk::exception) << data;
    }
}

TEST(Shapes, WriteTheirOwnLineEnds) {
    EXPECT_EQ(RectToPDFPath({20, 40, 200, 100}), "1.000000 2.000000 10.000000 5.000000 re\n");
    EXPECT_EQ(PointsToPDFPath(ParsePointsW(u"20,40 60,80 5")), "1.000000 2.000000 m 3.000000 4.000000 l ");
    EXPECT_EQ(PointsToPDFPath({.closed = true}), "");
    EXPECT_EQ(PointsToPDFPath(RectToPolygon({0, 0, 20, 40}, {.e = 20})),
              "1.000000 0.000000 m 1.000000 2.000000 l 2.000000 2.000000 l 2.000000 0.000000 l h\n");
    EXPECT_THAT(
        EllipseToPDFPath({100, 100}, {20, 20}, {}),
        AllOf(testing::StartsWith("4.000000 5.000000 m 4.000000 5.552285 4.447715 6.000000 5.000000 6.000000 c"),
              testing::EndsWith(" 4.000000 5.000000 c \r\n")));
    EXPECT_THAT(
        RoundedShapeToPDFPath({0, 0, 40, 100}, {500, 20}, {}),
        AllOf(testing::StartsWith("1.000000 0.000000 m 1.000000 0.000000 l 1.552285 0.000000 2.000000 0.447715"),
              testing::EndsWith(" 1.000000 0.000000 c \n")));
}

}  // namespace
}  // namespace qd
