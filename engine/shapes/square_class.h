#pragma once

#include <array>
#include <cstdint>
#include <iterator>

#include "board/types.h"

namespace quintet {

// What a stone of a player on an empty square would make, strongest first; None for anything
// less. The evaluation counts the candidate squares of each class for each side.
enum SquareClass : int8_t {
    FiveSquare = 0,
    OpenFourSquare = 1,
    DoubleFourSquare = 2,
    FourOpenThreeSquare = 3,
    FourThreeSquare = 4,  // a four and a three or an open two
    FourSquare = 5,
    DoubleOpenThreeSquare = 6,
    OpenThreeThreeSquare = 7,  // an open three and a three or an open two
    OpenThreeSquare = 8,
    DoubleThreeSquare = 9,  // two threes, or a three and an open two
    DoubleOpenTwoSquare = 10,
    NoSquareClass = -1,
};
inline constexpr int SquareClasses = 11;

// The class a player would make with these kinds on a square's four lines.
constexpr SquareClass classOfKinds(const ShapeKind (&kinds)[4]) {
    int fives = 0, openFours = 0, fours = 0, openThrees = 0, threes = 0, openTwos = 0;
    for (ShapeKind k : kinds) {
        fives += k == Five;
        openFours += k == OpenFour;
        fours += k == Four || k == OpenFour;
        openThrees += k == OpenThree;
        threes += k == Three;
        openTwos += k == OpenTwo;
    }
    const int lesser = threes + openTwos;
    if (fives) return FiveSquare;
    if (openFours) return OpenFourSquare;
    if (fours >= 2) return DoubleFourSquare;
    if (fours) return openThrees ? FourOpenThreeSquare : lesser ? FourThreeSquare : FourSquare;
    if (openThrees >= 2) return DoubleOpenThreeSquare;
    if (openThrees) return lesser ? OpenThreeThreeSquare : OpenThreeSquare;
    if (lesser >= 2) return threes ? DoubleThreeSquare : DoubleOpenTwoSquare;
    return NoSquareClass;
}

namespace square_class_detail {

// The kinds a class reads, coded in three bits as their place here plus one; 0 for any other.
inline constexpr ShapeKind CodedKinds[] = {OpenTwo, Three, OpenThree, Four, OpenFour, Five};
constexpr uint32_t codeOfKind(unsigned kind) {
    for (uint32_t i = 0; i < std::size(CodedKinds); ++i)
        if (CodedKinds[i] == kind) return i + 1;
    return 0;
}

}  // namespace square_class_detail

// A square's line shape (its low byte: both players' kinds when played) in direction d to the
// code of each player's kind: player 1's in bits 3d .. 3d + 2, player 2's 16 bits above. The
// four lines' codes OR'ed give each player a 12-bit index into ClassSlotOfLines.
inline constexpr auto LineClassCodes = [] {
    std::array<std::array<uint32_t, 256>, 4> table{};
    for (size_t d = 0; d < 4; ++d)
        for (unsigned b = 0; b < 256; ++b)
            table[d][b] = square_class_detail::codeOfKind(b & 0x0F) << (3 * d) |
                          square_class_detail::codeOfKind(b >> 4) << (16 + 3 * d);
    return table;
}();

inline constexpr uint32_t LineClassMask = 0xFFF;

// A player's four line codes (LineClassCodes) to the class they make, as a slot for every
// index: the SquareClass, or SquareClasses for none (a counter can then count every square
// without a branch).
inline constexpr auto ClassSlotOfLines = [] {
    std::array<uint8_t, 4096> table{};
    for (uint32_t index = 0; index < table.size(); ++index) {
        ShapeKind kinds[4] = {One, One, One, One};
        for (int d = 0; d < 4; ++d) {
            const uint32_t code = (index >> (3 * d)) & 7;
            if (code != 0 && code <= std::size(square_class_detail::CodedKinds))
                kinds[d] = square_class_detail::CodedKinds[code - 1];
        }
        const SquareClass c = classOfKinds(kinds);
        table[index] = static_cast<uint8_t>(c == NoSquareClass ? SquareClasses : c);
    }
    return table;
}();

// Both players' line codes of a square whose four line shapes these are.
inline uint32_t lineClassCodes(const uint16_t* line) {
    return LineClassCodes[0][line[0] & 0xFF] | LineClassCodes[1][line[1] & 0xFF] |
           LineClassCodes[2][line[2] & 0xFF] | LineClassCodes[3][line[3] & 0xFF];
}

// The class a player (1 or 2) would make on a square with these line codes.
inline SquareClass classOfCodes(uint32_t codes, int player) {
    const uint8_t slot = ClassSlotOfLines[(codes >> (player == 1 ? 0 : 16)) & LineClassMask];
    return slot == SquareClasses ? NoSquareClass : static_cast<SquareClass>(slot);
}

}  // namespace quintet
