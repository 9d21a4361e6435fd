#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <string_view>

#include "digest_util.h"
#include "shapes/shape_table.h"

using namespace quintet;

namespace {

// A LineCode written square by square from offset -5 to offset +5: '.' empty, 'x' player 1,
// 'o' player 2, '#' border.
LineCode codeFromText(std::string_view text) {
    LineCode code = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const LineCode cell = text[i] == 'x' ? 1 : text[i] == 'o' ? 2 : text[i] == '#' ? 3 : 0;
        code |= cell << (2 * i);
    }
    return code;
}

std::string windowText(int w) {
    std::string text;
    for (int bit = std::bit_width(static_cast<unsigned>(w)) - 2; bit >= 0; --bit)
        text.push_back((w >> bit) & 1 ? 'x' : '.');
    return text;
}

// Whether the two scans can produce window w: with the centre at some place of its range,
// each half (the centre and at most five squares beyond it) is taken square by square and
// no square is taken after four empty ones in a row, the centre counting as the first.
bool scansCanProduce(int w) {
    const std::string text = windowText(w);
    const int n = static_cast<int>(text.size());
    auto halfOk = [&](int centre, int step) {
        int taken = 0, emptyRun = 0;
        for (int i = centre; i >= 0 && i < n; i += step) {
            if (emptyRun == 4 || taken == 6) return false;
            emptyRun = text[i] == 'x' ? 0 : emptyRun + 1;
            ++taken;
        }
        return true;
    };
    for (int centre = 0; centre < n; ++centre)
        if (halfOk(centre, -1) && halfOk(centre, +1)) return true;
    return false;
}

ShapeKind stored(std::string_view window) {
    return static_cast<ShapeKind>(WindowKindTable[windowIndexFromText(window)]);
}

}  // namespace

TEST(ShapeTableDigest, WholeTable) {
    EXPECT_EQ(fnv1a64(ShapeTable, sizeof ShapeTable), 0x0bea2c809bcf6bdeull);
}

TEST(HalfReverseTable, DropsTheCentreAndReverses) {
    EXPECT_EQ(HalfReverseTable[0], 0);
    EXPECT_EQ(HalfReverseTable[1], 0);
    EXPECT_EQ(HalfReverseTable[2], 1);
    EXPECT_EQ(HalfReverseTable[3], 1);
    EXPECT_EQ(HalfReverseTable[5], 3);
    EXPECT_EQ(HalfReverseTable[9], 6);
    EXPECT_EQ(HalfReverseTable[81], 49);
}

TEST(WindowKind, TellingRows) {
    const struct {
        const char* window;
        ShapeKind kind;
    } rows[] = {
        {"xxxxx", Five},        {"xxxxxx", Five},   {".xxxx.", OpenFour},  {"x.xxx.x", OpenFour},
        {"xx.xx.xx", OpenFour}, {"xxxx.", Four},    {"x.xxx", Four},       {"xx.xx", Four},
        {"x.xxxx", Four},       {".xxx.x", Four},   {"..xxx.", OpenThree}, {".xx.x.", OpenThree},
        {".xxx.", Three},       {"..xxx", Three},   {"x.x.x.x", Three},    {"...xx.", OpenTwo},
        {".x.x..", OpenTwo},    {"...xx", Two},     {"....x.", OpenOne},   {"....x", One},
        {"x....x", One},        {".....", NoShape}, {"xxxx", NoShape},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(windowKindByRule(windowIndexFromText(row.window)), row.kind) << row.window;
        EXPECT_EQ(stored(row.window), row.kind) << row.window;
    }
}

TEST(WindowKind, DeparturesFromTheRule) {
    const struct {
        const char* window;
        ShapeKind stored;
        ShapeKind byRule;
    } rows[] = {
        {"x.....x", NoShape, One},       {"xx....xx", NoShape, Two},
        {"x.x...x.x", NoShape, Two},     {"xxx...xxx", NoShape, Three},
        {"x...x.xxxxx", NoShape, Five},  {"....x...x.x", Two, Two},
        {".xxxx.x...x", Four, OpenFour}, {".xxx..x..x", Three, OpenThree},
        {".xx...x.x", Two, OpenTwo},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(stored(row.window), row.stored) << row.window;
        EXPECT_EQ(windowKindByRule(windowIndexFromText(row.window)), row.byRule) << row.window;
    }
}

TEST(WindowKind, StoredTableDepartsOnlyForTheFamilyAndTheListedWindows) {
    int family = 0, lower = 0;
    for (int w = 1; w < WindowKindTableSize; ++w) {
        const ShapeKind rule = windowKindByRule(w);
        const auto kind = static_cast<ShapeKind>(WindowKindTable[w]);
        if (isNoShapeFamily(w)) {
            EXPECT_EQ(kind, NoShape) << windowText(w);
            family += scansCanProduce(w);
        } else if (isOneStepLower(w)) {
            ++lower;
            EXPECT_TRUE(scansCanProduce(w)) << windowText(w);
            EXPECT_TRUE(rule == OpenTwo || rule == OpenThree || rule == OpenFour) << windowText(w);
            EXPECT_EQ(kind, rule - 1) << windowText(w);
        } else {
            EXPECT_EQ(kind, rule) << windowText(w);
        }
    }
    EXPECT_EQ(family, 417);
    EXPECT_EQ(lower, 55);
    EXPECT_EQ(WindowKindTable[0], NoShape);
}

TEST(WindowKind, ElevenSquareWindowsWithStonesAtBothEndsAndAnEmptyMiddleAreFamily) {
    for (int w = 1 << 11; w < 1 << 12; ++w) {
        const bool ends = (w & 1) && (w & (1 << 10));
        const bool middleEmpty = !(w & (1 << 5));
        if (ends && middleEmpty) {
            EXPECT_TRUE(isNoShapeFamily(w)) << windowText(w);
        }
    }
}

TEST(WindowKind, OneStepLowerListIsTakenAsWritten) {
    // The list is not closed under mirroring: this window is listed, its mirror is not.
    EXPECT_TRUE(isOneStepLower(windowIndexFromText(".xxx..x.x.")));
    EXPECT_FALSE(isOneStepLower(windowIndexFromText(".x.x..xxx.")));
    EXPECT_EQ(stored(".x.x..xxx."), windowKindByRule(windowIndexFromText(".x.x..xxx.")));
}

TEST(ShapeTableEntry, Cases) {
    const struct {
        const char* code;  // offsets -5 .. +5
        uint8_t entry;     // both halves, or only the low half when mask is 0x0F
        uint8_t mask;
    } cases[] = {
        // clang-format off
        {"...........", 0x99, 0xFF},
        {".....#.....", 0x99, 0xFF},
        {".....o.....", NoShape, 0x0F},
        {".....x.....", 0x91, 0xFF},
        {".....o.....", 0x19, 0xFF},
        {"...xxxxx...", Five, 0x0F},
        {"..xxxxxx...", Five, 0x0F},
        {"..oxxxx....", Four, 0x0F},  // blocked at offset -4, four empties after the centre
        {"....x.....x", 0x91, 0xFF},  // the stone beyond four empty squares is outside
        {"x....x.....", 0x91, 0xFF},
        // clang-format on
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShapeTable[codeFromText(c.code)] & c.mask, c.entry) << c.code;
}

TEST(ShapeTableEntry, BothPlayersSeeMirroredCodesAlike) {
    // Exchanging the two players' stones exchanges the two halves of the entry.
    for (LineCode code = 0; code < ShapeTableSize; code += 7919) {
        LineCode swapped = 0;
        for (int i = 0; i < 11; ++i) {
            const LineCode cell = (code >> (2 * i)) & 3;
            swapped |= (cell == 1 ? 2 : cell == 2 ? 1 : cell) << (2 * i);
        }
        EXPECT_EQ(kindOfPlayer1(ShapeTable[code]), kindOfPlayer2(ShapeTable[swapped])) << code;
    }
}

TEST(SquareShapeTable, EveryEntryIsTheShapeTableOfItsCodeWithTheCentreEmptyOrPlayed) {
    // Built at start-up from the half scans, independently of ShapeTable.
    for (uint32_t index = 0; index < SquareShapeTableSize; ++index) {
        const uint32_t code = (index & 0x3FF) | ((index >> 10) << 12);  // centre empty
        const uint16_t expected = static_cast<uint16_t>(
            kindOfPlayer1(ShapeTable[code | 0x400]) |
            (kindOfPlayer2(ShapeTable[code | 0x800]) << 4) | (ShapeTable[code] << 8));
        ASSERT_EQ(SquareShapeTable[index], expected) << "index " << index;
        ASSERT_EQ(squareShapeIndex(code | 0x400), index);
    }
}
