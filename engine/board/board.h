#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "board/types.h"
#include "board/zobrist.h"

namespace quintet {

// Line directions, in the order of every per-direction array (SquareShapes::line, the line
// word families).
enum Direction : int { Vertical = 0, Horizontal = 1, Diagonal = 2, AntiDiagonal = 3 };
inline constexpr int DirectionCount = 4;

inline constexpr int BoardArraySize = 64;
inline constexpr int BorderWidth = 5;
inline constexpr int MinBoardSize = 6;
// A LineWord holds 32 squares, so the padded board (size + 10) fits 22 x 22 at most.
inline constexpr int MaxBoardSize = 22;
inline constexpr int MaxStones = MaxBoardSize * MaxBoardSize;

// The 11 squares centred on linePosition p of a word, two bits each, centre in bits 10..11.
// The shift wraps modulo 64: border squares with p < 5 get whatever those bits hold.
constexpr LineCode codeAt(LineWord word, int p) { return (word >> ((2 * p + 54) & 63)) & 0x3FFFFF; }

// What a square means on each of its four lines, as if it were empty: line[d] is the
// SquareShapeTable entry of its LineCode in direction d. The low byte gives the kind each player
// would form on that line by playing there (player 1 in bits 0..3, player 2 in bits 4..7), the
// high byte the ShapeTable entry with the square left empty. Each stone changes them for the
// forty squares whose codes it changes; updateShapes brings those in for the stones made
// since it last ran, and then they are current for every square of the playing area (border
// squares hold values nothing reads). Read all four at once with shapeWord.
struct SquareShapes {
    uint16_t line[DirectionCount];
};
static_assert(sizeof(SquareShapes) == 8);

// What a stone changed besides the lines and tallies, so that unmake puts it back: the shapes
// of the forty window squares (ten per direction, offsets -5..-1 then 1..5) as they were before
// updateShapes brought the stone's window in, and the words of nearBits for the five columns
// around the stone.
struct WindowSave {
    uint16_t shapes[DirectionCount][10];
    uint64_t nearWords[5];
};

// The position. A protocol square (x, y) is the board square (x + 5, y + 5); every per-square
// array is 64 x 64 and indexed [x][y], of which only the padded square of size + 10 is used.
struct Board {
    uint8_t size = 0;
    uint8_t paddedSize = 0;
    uint8_t margin = 0;  // first coordinate of the playing area
    uint8_t limit = 0;   // first coordinate past the playing area
    Rule rule = Rule::Freestyle;
    // The rule's square shape table (shapes/shape_table.h), which every shape is read from.
    const uint16_t* squareShapes = nullptr;
    // Player 1 moves with an even number of stones on the board, unless the position was set up
    // with the other side to move (setSideToMove), which puts SideToMoveKey in the hash.
    Player sideToMove = 1;
    CellState squares[BoardArraySize][BoardArraySize];
    SquareShapes shapes[BoardArraySize][BoardArraySize];
    // 2 per stone at distance 1 in the eight directions, 1 per stone at distance 2 along the
    // four lines; occupied and border squares keep counting. Like shapes and nearBits, for the
    // stones brought in by updateShapes.
    int32_t proximity[BoardArraySize][BoardArraySize];
    // Bit y of word x: proximity[x][y] is at least 2.
    uint64_t nearBits[BoardArraySize];
    // Bit y of word x: (x, y) is an empty square of the playing area.
    uint64_t emptyBits[BoardArraySize];
    LineWord xLineWords[BoardArraySize];     // direction 0: word x, position y
    LineWord yLineWords[BoardArraySize];     // direction 1: word y, position x
    LineWord diagLineWords[BoardArraySize];  // direction 2: lines with x >= y first
    LineWord antiLineWords[BoardArraySize];  // direction 3: word x + y
    ShapeCounts shapeCounts;
    PositionHash hash = 0;
    std::vector<HistoryEntry> moveHistory;
    std::vector<ShapeCounts> countsHistory;  // the counts at construction, then one per stone
    // Entry i: what the stone at moveHistory[i] changed. Sized once for a full board.
    std::vector<WindowSave> windowSaves;
    // The first shapedStones stones of moveHistory are counted in shapes, proximity and
    // nearBits; the newer ones wait for updateShapes. Most positions a search visits are never
    // asked for their moves, and their stones never pay for the forty lookups.
    size_t shapedStones = 0;
    // Squares of the playing area that nobody may play on (a manager's field 3): they hold
    // Border, stop lines like the edge and add their own key to the hash.
    std::vector<Move> blocked;

    explicit Board(int n, Rule r = Rule::Freestyle);
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    int stoneCount() const { return static_cast<int>(moveHistory.size()); }
    // No square is left to play.
    bool full() const {
        return moveHistory.size() + blocked.size() == static_cast<size_t>(size) * size;
    }
    bool inPlayingArea(int x, int y) const {
        return x >= margin && x < limit && y >= margin && y < limit;
    }
};

// The four shape words of a square, direction d in bits 16d .. 16d + 15.
inline uint64_t shapeWord(const SquareShapes& s) {
    uint64_t word;
    std::memcpy(&word, s.line, sizeof word);
    return word;
}

// Word index and linePosition of square (x, y) in direction d.
struct LinePlace {
    int word;
    int position;
};

inline LineWord* lineWords(Board& b, int d) {
    LineWord* const families[DirectionCount] = {b.xLineWords, b.yLineWords, b.diagLineWords,
                                                b.antiLineWords};
    return families[d];
}

inline const LineWord* lineWords(const Board& b, int d) {
    return lineWords(const_cast<Board&>(b), d);
}

// The four lines through (x, y), in direction order: word and linePosition of the square in
// each, without a branch on the direction.
struct SquareLines {
    LineWord* words[DirectionCount];
    int positions[DirectionCount];
};

inline SquareLines linesThrough(Board& b, int x, int y) {
    const int last = b.paddedSize - 1;  // equals limit + 4
    const int sum = x + y;
    return SquareLines{{&b.xLineWords[x], &b.yLineWords[y],
                        &b.diagLineWords[x >= y ? x - y : (y - x) + last], &b.antiLineWords[sum]},
                       {y, x, x < y ? x : y, sum <= last ? x : last - y}};
}

inline LinePlace linePlace(const Board& b, int d, int x, int y) {
    const SquareLines lines = linesThrough(const_cast<Board&>(b), x, y);
    return {static_cast<int>(lines.words[d] - lineWords(b, d)), lines.positions[d]};
}

inline LineCode lineCodeAt(const Board& b, int d, int x, int y) {
    const LinePlace place = linePlace(b, d, x, y);
    return codeAt(lineWords(b, d)[place.word], place.position);
}

// Step of each direction in (x, y).
inline constexpr int DirectionDx[DirectionCount] = {0, 1, 1, 1};
inline constexpr int DirectionDy[DirectionCount] = {1, 0, 1, -1};

// Places a stone of player (always the current sideToMove) on an empty playing-area square.
void make(Board& b, Move s, Player player);
// Brings shapes, proximity and nearBits up to date with every stone on the board.
void updateShapes(Board& b);
// Removes the newest stone and gives its player the move again.
void unmake(Board& b);
// Removes every stone, newest first; player 1 is to move.
void reset(Board& b);

// The hash of the position after the side to move plays the empty square m.
inline PositionHash hashAfter(const Board& b, Move m) {
    return b.hash ^ ZobristKeys[m.x][m.y][b.sideToMove];
}

// A board with the same stones (each its owner's, in the order played), closed squares and side
// to move, under the given rule (the same rule: a copy for a search thread; another: the board
// built again with that rule's shapes).
std::unique_ptr<Board> copyOf(const Board& b, Rule rule);
// Gives the move to player p, whatever the number of stones says: a position set up from a list
// whose stones do not alternate (a continuous game, where a finished line's stones have left
// the board). make and unmake keep the side it gives; the hash tells the two sides apart.
void setSideToMove(Board& b, Player p);
// Whether the side to move is not the one the number of stones gives.
inline bool offParity(const Board& b) {
    return b.sideToMove != (b.moveHistory.size() % 2 == 0 ? 1 : 2);
}
// Makes exactly these squares of the playing area unplayable, on a board without stones (an
// empty list frees them all).
void setBlockedSquares(Board& b, const std::vector<Move>& squares);

}  // namespace quintet
