/*
 * Tests a board by rebuilding its derived data from the squares with plain loops and comparing the
 * result with the stored copies. The squares themselves are tested first, since the line words,
 * hash, proximity and shapes are all computed from them. Data that updateShapes brings in late is
 * compared against a second grid that leaves out the newer stones. The first mismatch ends the run
 * with a short text saying what differs.
 */
#include "board/board_check.h"

#include <string>

#include "board/zobrist.h"
#include "shapes/shape_table.h"

namespace quintet {

namespace {

std::string at(const char* what, int x, int y) {
    return std::string(what) + " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

bool isBlocked(const Board& b, int x, int y) {
    for (Move m : b.blocked)
        if (m.x == x && m.y == y) return true;
    return false;
}

}  // namespace

std::string checkBoard(const Board& b) {
    const int n = b.paddedSize;
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y) {
            const CellState s = b.squares[x][y];
            // A value above Stone2 is Border, which inside the playing area is accepted only on a
            // listed blocked square.
            if (b.inPlayingArea(x, y) ? s > Stone2 && !isBlocked(b, x, y) : s != Border)
                return at("square", x, y);
        }

    for (int d = 0; d < DirectionCount; ++d) {
        LineWord expected[BoardArraySize] = {};
        for (int x = 0; x < n; ++x)
            for (int y = 0; y < n; ++y) {
                const LinePlace place = linePlace(b, d, x, y);
                // Square (7, 9) lands in bits 18..19 of word 7 in direction 0, and in bits 14..15
                // of word 9 in direction 1.
                expected[place.word] |= static_cast<LineWord>(b.squares[x][y])
                                        << (2 * place.position);
            }
        const LineWord* words = lineWords(b, d);
        // Words that no padded square maps to are compared too, so they must be zero.
        for (int i = 0; i < BoardArraySize; ++i)
            if (words[i] != expected[i])
                return "line word " + std::to_string(i) + " of direction " + std::to_string(d);
    }

    // Proximity, the near bits and the shapes describe the position of the first shapedStones
    // stones: the squares without the newer stones.
    if (b.shapedStones > b.moveHistory.size()) return "shaped stones";
    CellState shaped[BoardArraySize][BoardArraySize];
    for (int x = 0; x < BoardArraySize; ++x)
        for (int y = 0; y < BoardArraySize; ++y) shaped[x][y] = b.squares[x][y];
    for (size_t i = b.shapedStones; i < b.moveHistory.size(); ++i)
        shaped[b.moveHistory[i].move.x][b.moveHistory[i].move.y] = Empty;

    int proximity[BoardArraySize][BoardArraySize];
    for (auto& column : proximity)
        for (int& p : column) p = 0;
    PositionHash hash = offParity(b) ? SideToMoveKey : 0;
    for (Move m : b.blocked) hash ^= ZobristKeys[m.x][m.y][Border];
    int stones = 0;
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y) {
            const CellState s = b.squares[x][y];
            if (s != Stone1 && s != Stone2) continue;
            ++stones;
            hash ^= ZobristKeys[x][y][s];
            // A stone updateShapes has not brought in yet already counts in the hash and the stone
            // total, but not in proximity.
            if (shaped[x][y] == Empty) continue;
            for (int d = 0; d < DirectionCount; ++d)
                for (int sign = -1; sign <= 1; sign += 2) {
                    const int dx = sign * DirectionDx[d], dy = sign * DirectionDy[d];
                    // The five-wide border keeps these writes inside the array: a stone at
                    // coordinate 5 reaches no lower than 3.
                    proximity[x + dx][y + dy] += 2;
                    proximity[x + 2 * dx][y + 2 * dy] += 1;
                }
        }
    for (int x = 0; x < BoardArraySize; ++x)
        for (int y = 0; y < BoardArraySize; ++y)
            if (b.proximity[x][y] != proximity[x][y]) return at("proximity", x, y);
    if (b.hash != hash) return "hash";
    for (int x = 0; x < BoardArraySize; ++x)
        for (int y = 0; y < BoardArraySize; ++y) {
            const uint64_t bit = uint64_t{1} << y;
            // One stone at distance 2 gives 1 and no near bit; two such stones give 2 and set it.
            if (((b.nearBits[x] & bit) != 0) != (b.proximity[x][y] >= 2))
                return at("near bit", x, y);
            const bool empty = x < n && y < n && b.squares[x][y] == Empty;
            if (((b.emptyBits[x] & bit) != 0) != empty) return at("empty bit", x, y);
        }

    // The board's own line words hold every stone while the shapes may lag behind, so the codes
    // must come from words built on the reduced grid.
    LineWord shapedWords[DirectionCount][BoardArraySize] = {};
    for (int d = 0; d < DirectionCount; ++d)
        for (int x = 0; x < n; ++x)
            for (int y = 0; y < n; ++y) {
                const LinePlace place = linePlace(b, d, x, y);
                shapedWords[d][place.word] |= static_cast<LineWord>(shaped[x][y])
                                              << (2 * place.position);
            }
    for (int x = b.margin; x < b.limit; ++x)
        for (int y = b.margin; y < b.limit; ++y)
            for (int d = 0; d < DirectionCount; ++d) {
                const LinePlace place = linePlace(b, d, x, y);
                // Playing-area squares sit at position 5 or higher on all four lines, so the shift
                // in codeAt does not wrap.
                const LineCode code = codeAt(shapedWords[d][place.word], place.position);
                if (b.shapes[x][y].line[d] != b.squareShapes[squareShapeIndex(code)])
                    return at("square shapes", x, y) + " in direction " + std::to_string(d);
            }

    if (static_cast<int>(b.moveHistory.size()) != stones) return "move history length";
    for (const HistoryEntry& e : b.moveHistory)
        if (b.squares[e.move.x][e.move.y] != e.player)
            return at("history entry", e.move.x, e.move.y);
    if (b.countsHistory.size() != b.moveHistory.size() + 1) return "counts history length";
    // The length test above guarantees at least one snapshot, so back() is valid here.
    if (!(b.countsHistory.back() == b.shapeCounts)) return "newest counts snapshot";
    // A tally counts shapes: never below zero, and NoShape is not counted.
    for (Player player = 1; player <= 2; ++player)
        for (int k = 0; k < ShapeKindCount; ++k) {
            // The counter wraps, so one decrement too many leaves 255, which reads as -1 here.
            const int tally = static_cast<int8_t>(b.shapeCounts.of(player)[k]);
            if (tally < 0 || (k == NoShape && tally != 0))
                return "tally of kind " + std::to_string(k) + " for player " +
                       std::to_string(player) + ": " + std::to_string(tally);
        }
    if (b.sideToMove != 1 && b.sideToMove != 2) return "side to move";
    return {};
}

}  // namespace quintet
