#include "board/board.h"

#include <cstring>

#include "board/zobrist.h"
#include "shapes/shape_table.h"

namespace {

// A board never holds more stones than a 22 x 22 playing area: reserving that much keeps
// make free of allocation.
constexpr size_t MaxStones = MaxBoardSize * MaxBoardSize;

// Offsets in the flat 64 x 64 cell array of one step along each direction.
constexpr int StepOffset[DirectionCount] = {1, BoardArraySize, BoardArraySize + 1,
                                            BoardArraySize - 1};

void addProximity(Board& b, int index, int near, int ring) {
    int32_t* proximity = &b.proximity[0][0];
    for (int d = 0; d < DirectionCount; ++d) {
        const int step = StepOffset[d];
        proximity[index - step] += near;
        proximity[index + step] += near;
        proximity[index - 2 * step] += ring;
        proximity[index + 2 * step] += ring;
    }
}

// The forty squares within five steps along the four lines have new line codes. Along the
// vertical line they are the ten bytes around s in its column, cleared with two overlapping
// 8-byte stores and s's own flag put back.
void invalidateWindow(Board& b, int index) {
    uint8_t* valid = &b.valid[0][0];
    const uint8_t own = valid[index];
    constexpr uint64_t zero = 0;
    std::memcpy(valid + index - 5, &zero, 8);
    std::memcpy(valid + index - 2, &zero, 8);
    valid[index] = own;
    for (int d = 1; d < DirectionCount; ++d) {
        const int step = StepOffset[d];
        for (int k = 1; k <= 5; ++k) {
            valid[index - k * step] = 0;
            valid[index + k * step] = 0;
        }
    }
}

}  // namespace

Board::Board(int n) {
    size = static_cast<uint8_t>(n);
    paddedSize = static_cast<uint8_t>(n + 2 * BorderWidth);
    margin = BorderWidth;
    limit = static_cast<uint8_t>(n + BorderWidth);
    sideToMove = 1;
    for (int x = 0; x < BoardArraySize; ++x)
        for (int y = 0; y < BoardArraySize; ++y) {
            squares[x][y] = Border;
            valid[x][y] = 0;
            proximity[x][y] = 0;
        }
    for (LineWord& w : xLineWords) w = 0;
    for (LineWord& w : yLineWords) w = 0;
    for (LineWord& w : diagLineWords) w = 0;
    for (LineWord& w : antiLineWords) w = 0;
    candidateCells.reserve(MaxStones);
    moveHistory.reserve(MaxStones);
    countsHistory.reserve(MaxStones + 1);
    boxHistory.reserve(MaxStones);
    countsHistory.push_back(shapeCounts);
    for (int x = 0; x < paddedSize; ++x) {
        for (int y = 0; y < paddedSize; ++y) {
            const CellState state = inPlayingArea(x, y) ? Empty : Border;
            squares[x][y] = state;
            for (int d = 0; d < DirectionCount; ++d) {
                const LinePlace place = linePlace(*this, d, x, y);
                lineWords(*this, d)[place.word] ^= static_cast<LineWord>(state)
                                                   << (2 * place.position);
            }
            cells[x][y].move = Move{static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
        }
    }
}

namespace {

template <int P>
void makeFor(Board& b, Move s) {
    constexpr int O = 3 - P;
    const int x = s.x;
    const int y = s.y;
    b.sideToMove ^= 3;
    b.moveHistory.push_back(HistoryEntry{s, P});
    b.hash ^= ZobristKeys[x][y][P];

    const SquareLines lines = linesThrough(b, x, y);
    uint8_t before[DirectionCount];
    for (int d = 0; d < DirectionCount; ++d) {
        before[d] = ShapeTable[codeAt(*lines.words[d], lines.positions[d])];
        --b.shapeCounts.p1[kindOfPlayer1(before[d])];
        --b.shapeCounts.p2[kindOfPlayer2(before[d])];
    }

    b.squares[x][y] = static_cast<CellState>(P);
    for (int d = 0; d < DirectionCount; ++d)
        *lines.words[d] ^= LineWord{P} << (2 * lines.positions[d]);

    const int index = x * BoardArraySize + y;
    addProximity(b, index, 2, 1);
    invalidateWindow(b, index);

    uint8_t* mine = P == 1 ? b.shapeCounts.p1 : b.shapeCounts.p2;
    uint8_t* theirs = P == 1 ? b.shapeCounts.p2 : b.shapeCounts.p1;
    for (int d = 0; d < DirectionCount; ++d) {
        const LineWord word = *lines.words[d];
        const int p = lines.positions[d];
        ++mine[kindOf(ShapeTable[codeAt(word, p)], P)];
        // The opponent's shapes at the two neighbours along the line. An open three that was a
        // closed three through s before the stone is still tallied as a three.
        const bool wasThree = kindOf(before[d], O) == Three;
        const uint8_t k1 = kindOf(ShapeTable[codeAt(word, p - 1)], O);
        const uint8_t k2 = kindOf(ShapeTable[codeAt(word, p + 1)], O);
        ++theirs[k1 == OpenThree && wasThree ? uint8_t{Three} : k1];
        ++theirs[k2 == OpenThree && wasThree ? uint8_t{Three} : k2];
    }
    b.countsHistory.push_back(b.shapeCounts);
    b.boxHistory.push_back(b.stoneBox);
    StoneBox& box = b.stoneBox;
    if (s.x < box.loX) box.loX = s.x;
    if (s.x > box.hiX) box.hiX = s.x;
    if (s.y < box.loY) box.loY = s.y;
    if (s.y > box.hiY) box.hiY = s.y;
}

}  // namespace

void make(Board& b, Move s, uint64_t player) {
    if (player == 1) makeFor<1>(b, s);
    else makeFor<2>(b, s);
}

void unmake(Board& b) {
    const HistoryEntry last = b.moveHistory.back();
    b.moveHistory.pop_back();
    const int x = last.move.x;
    const int y = last.move.y;
    b.sideToMove = last.player;
    b.hash ^= ZobristKeys[x][y][last.player];
    const SquareLines lines = linesThrough(b, x, y);
    const LineWord stone = b.squares[x][y];
    for (int d = 0; d < DirectionCount; ++d) *lines.words[d] ^= stone << (2 * lines.positions[d]);
    b.squares[x][y] = Empty;
    b.countsHistory.pop_back();
    b.shapeCounts = b.countsHistory.back();
    b.stoneBox = b.boxHistory.back();
    b.boxHistory.pop_back();
    const int index = x * BoardArraySize + y;
    addProximity(b, index, -2, -1);
    invalidateWindow(b, index);
}

void reset(Board& b) {
    while (!b.moveHistory.empty()) unmake(b);
    b.sideToMove = 1;
}
