#pragma once

#include <cstdint>
#include <vector>

#include "board/board.h"

namespace quintet {

// Renju: the moves black (player 1) may not make. A black move that makes exactly five wins,
// whatever else it makes. Otherwise it is forbidden when it makes an overline (six or more in a
// row), two or more fours at once (two on one line count: x.xxx.x filled in the middle), or two
// or more threes at once, where a three counts only when one more stone, itself allowed to black,
// makes a straight four of it (four in a row whose two ends each make exactly five). That last
// test is the rule again, one stone deeper: the recursion ends MaxForbiddenDepth stones deep,
// where a move is taken as allowed.
inline constexpr int MaxForbiddenDepth = 4;

// How a foul is read. Rules: as above. Judge: as the tournament judge reads it, which does not
// count a three whose straight-four square would also make five on another line (under the
// rules it counts, a five being always allowed); through the recursion that reading allows some
// moves the rules forbid and forbids a few that they allow (about one position in 3,000), and a
// foul the judge calls loses the game there.
enum class FoulReading : uint8_t { Rules, Judge };

// Whether black may not play the empty square s: forbidden under either reading, so that black
// plays only what both allow. The board's shapes must be up to date (updateShapes): a square
// whose shapes show no overline, no two fours and no two threes is allowed under both at once,
// and only the others are tested stone by stone.
bool forbiddenForBlack(const Board& b, Move s);

// The test stone by stone under one reading, for every square it is asked of.
bool forbiddenByReading(const Board& b, Move s, FoulReading reading);

// The points the rules forbid to black in the position, in scan order (x, then y).
std::vector<Move> forbiddenSquares(Board& b);

// What forbids black a square under the rules, as a player names it.
enum class Foul : uint8_t { None, Overline, DoubleFour, DoubleThree };

// The shape that forbids black the empty square s under the rules, None when black may play it.
// A square that makes several is named by the first of an overline, two fours, two threes.
Foul foulOf(const Board& b, Move s);

}  // namespace quintet
