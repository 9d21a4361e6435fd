#pragma once

#include <cstdint>
#include <string_view>

#include "board/types.h"

namespace quintet {

inline constexpr int ShapeTableSize = 1 << 22;
inline constexpr int WindowKindTableSize = 4096;
inline constexpr int HalfReverseTableSize = 128;

// One byte per 22-bit LineCode: player 1's ShapeKind in bits 0..3, player 2's in bits 4..7.
extern uint8_t ShapeTable[ShapeTableSize];

// Pattern of the first half-scan (a leading 1, then the centre and the squares outward) to
// the same squares without the centre, outermost first, behind a leading 1.
extern int32_t HalfReverseTable[HalfReverseTableSize];

// Stored kind of every window index (a leading 1 bit, then one bit per window square from the
// high-offset end, 1 for an own stone). Index 0 is the empty window.
extern int32_t WindowKindTable[WindowKindTableSize];

// What an empty square means on one line, from its LineCode with the centre left out (20 bits:
// the five squares below the centre, then the five above): the low byte is each player's kind
// with a stone of theirs on the square (player 1 in bits 0..3, player 2 in bits 4..7), the
// high byte the ShapeTable entry of the code as it stands, with the square empty. The board
// keeps these per square so that neither make nor the move generators read ShapeTable.
inline constexpr int SquareShapeTableSize = 1 << 20;
extern uint16_t SquareShapeTable[SquareShapeTableSize];  // on large pages where the system has them

// The square shape table of a rule, built the first time it is asked for (by one thread at a
// time; once built it is only read). Freestyle's is SquareShapeTable; the others classify each
// window by the rule's own test of a winning run, knowing what stopped the window at each end
// (an opponent's stone, the edge, or neither).
const uint16_t* squareShapeTableFor(Rule rule);

// The kind of a window under a rule for a player: the classification rule with the rule's
// winning runs, the squares past each end of the window being the opponent's (Blocked), the edge
// (Edge), or neither (Open: empty, or not seen).
enum class WindowEnd : uint8_t { Open = 0, Blocked = 1, Edge = 2 };
ShapeKind windowKindUnderRule(int windowIndex, WindowEnd first, WindowEnd last, Rule rule,
                              Player player);

constexpr uint32_t squareShapeIndex(LineCode code) {
    return static_cast<uint32_t>((code & 0x3FF) | ((code >> 12) << 10));
}

inline constexpr uint8_t kindOfPlayer1(uint8_t entry) { return entry & 0x0F; }
inline constexpr uint8_t kindOfPlayer2(uint8_t entry) { return entry >> 4; }
inline constexpr uint8_t kindOf(uint8_t entry, Player player) {
    return player == 1 ? kindOfPlayer1(entry) : kindOfPlayer2(entry);
}

// Builds HalfReverseTable and WindowKindTable, then ShapeTable from them. The engine reads only
// SquareShapeTable; ShapeTable is the reference that it is checked against.
void buildShapeTable();

// Builds HalfReverseTable and WindowKindTable, then SquareShapeTable from them (not from
// ShapeTable, which start-up leaves unbuilt).
void buildSquareShapeTable();

// The kind a window has by the classification rule alone, before the stored departures.
ShapeKind windowKindByRule(int windowIndex);

// Windows whose centre must be empty and whose stored kind departs from the rule.
bool isNoShapeFamily(int windowIndex);
bool isOneStepLower(int windowIndex);

// A window written from its first square to its last, 'x' an own stone and '.' an empty
// square, as a window index. Returns 0 for text that is empty, too long or holds other bytes.
int windowIndexFromText(std::string_view text);

}  // namespace quintet
