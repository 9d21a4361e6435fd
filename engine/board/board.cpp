#include "board/board.h"

#include "board/zobrist.h"
#include "shapes/shape_table.h"

namespace {

// A board never holds more stones than a 22 x 22 playing area: reserving that much keeps
// make free of allocation.
constexpr size_t MaxStones = MaxBoardSize * MaxBoardSize;

// Offsets in the flat 64 x 64 cell array of one step along each direction.
constexpr int StepOffset[DirectionCount] = {1, BoardArraySize, BoardArraySize + 1,
                                            BoardArraySize - 1};

CellRecord* flatCells(Board& b) { return &b.cells[0][0]; }

void addProximity(Board& b, int index, int near, int ring) {
    CellRecord* cells = flatCells(b);
    for (int d = 0; d < DirectionCount; ++d) {
        const int step = StepOffset[d];
        cells[index - step].proximity += near;
        cells[index + step].proximity += near;
        cells[index - 2 * step].proximity += ring;
        cells[index + 2 * step].proximity += ring;
    }
}

// The forty squares within five steps along the four lines have new line codes.
void invalidateWindow(Board& b, int index) {
    CellRecord* cells = flatCells(b);
    for (int d = 0; d < DirectionCount; ++d) {
        const int step = StepOffset[d];
        for (int k = 1; k <= 5; ++k) {
            cells[index - k * step].valid = 0;
            cells[index + k * step].valid = 0;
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
    for (auto& column : squares)
        for (CellState& square : column) square = Border;
    for (LineWord& w : xLineWords) w = 0;
    for (LineWord& w : yLineWords) w = 0;
    for (LineWord& w : diagLineWords) w = 0;
    for (LineWord& w : antiLineWords) w = 0;
    candidateCells.reserve(MaxStones);
    moveHistory.reserve(MaxStones);
    countsHistory.reserve(MaxStones + 1);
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
            CellRecord& cell = cells[x][y];
            cell.move = Move{static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
            cell.proximity = 0;
            cell.valid = 0;
        }
    }
}

void make(Board& b, Move s, uint64_t player) {
    const int x = s.x;
    const int y = s.y;
    const uint64_t other = player ^ 3;
    b.sideToMove ^= 3;
    b.moveHistory.push_back(HistoryEntry{s, player});
    b.hash ^= ZobristKeys[x][y][player];

    LineWord* words[DirectionCount];
    int positions[DirectionCount];
    uint8_t before[DirectionCount];
    for (int d = 0; d < DirectionCount; ++d) {
        const LinePlace place = linePlace(b, d, x, y);
        words[d] = &lineWords(b, d)[place.word];
        positions[d] = place.position;
        before[d] = ShapeTable[codeAt(*words[d], place.position)];
        --b.shapeCounts.p1[kindOfPlayer1(before[d])];
        --b.shapeCounts.p2[kindOfPlayer2(before[d])];
    }

    b.squares[x][y] = static_cast<CellState>(player);
    for (int d = 0; d < DirectionCount; ++d) *words[d] ^= player << (2 * positions[d]);

    const int index = x * BoardArraySize + y;
    addProximity(b, index, 2, 1);
    invalidateWindow(b, index);

    uint8_t* mine = b.shapeCounts.of(player);
    uint8_t* theirs = b.shapeCounts.of(other);
    for (int d = 0; d < DirectionCount; ++d) {
        const LineWord word = *words[d];
        const int p = positions[d];
        ++mine[kindOf(ShapeTable[codeAt(word, p)], player)];
        // The opponent's shapes at the two neighbours along the line. An open three that was a
        // closed three through s before the stone is still tallied as a three.
        const bool wasThree = kindOf(before[d], other) == Three;
        for (int q = p - 1; q <= p + 1; q += 2) {
            const uint8_t k = kindOf(ShapeTable[codeAt(word, q)], other);
            ++theirs[k == OpenThree && wasThree ? uint8_t{Three} : k];
        }
    }
    b.countsHistory.push_back(b.shapeCounts);
}

void unmake(Board& b) {
    const HistoryEntry last = b.moveHistory.back();
    b.moveHistory.pop_back();
    const int x = last.move.x;
    const int y = last.move.y;
    b.sideToMove = last.player;
    b.hash ^= ZobristKeys[x][y][last.player];
    for (int d = 0; d < DirectionCount; ++d) {
        const LinePlace place = linePlace(b, d, x, y);
        lineWords(b, d)[place.word] ^= static_cast<LineWord>(b.squares[x][y])
                                       << (2 * place.position);
    }
    b.squares[x][y] = Empty;
    b.countsHistory.pop_back();
    b.shapeCounts = b.countsHistory.back();
    const int index = x * BoardArraySize + y;
    addProximity(b, index, -2, -1);
    invalidateWindow(b, index);
}

void reset(Board& b) {
    while (!b.moveHistory.empty()) unmake(b);
    b.sideToMove = 1;
}
