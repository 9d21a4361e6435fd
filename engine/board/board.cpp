#include "board/board.h"

#include <utility>

#include "board/zobrist.h"
#include "shapes/shape_table.h"

namespace {

// Offsets in the flat 64 x 64 square arrays of one step along each direction.
constexpr int StepOffset[DirectionCount] = {1, BoardArraySize, BoardArraySize + 1,
                                            BoardArraySize - 1};

uint16_t shapeAt(LineWord word, int position) {
    return SquareShapeTable[squareShapeIndex(codeAt(word, position))];
}

// The squares of a line from position p - 10 on, two bits each, positions before the start of
// the word reading as empty: the codes of the squares p - 5 .. p + 5 then sit at fixed offsets.
// For the playing area (positions 5 and up) these are the codes codeAt gives; squares of the
// border get codes of their own, which nothing reads.
LineWord windowFrom(LineWord word, int p) {
    const int shift = 2 * p - 20;
    return shift >= 0 ? word >> shift : word << -shift;
}

// The SquareShapeTable index of the square at offset k from p, from windowFrom(word, p).
template <int K>
uint32_t windowIndex(LineWord window) {
    constexpr int low = 2 * K + 10;  // bit of the code's first square
    return static_cast<uint32_t>(((window >> low) & 0x3FF) | ((window >> (low + 2)) & 0xFFC00));
}

// Gives the ten squares at offsets -5..-1 and 1..5 along one line their new shapes, keeping
// the old ones in saved.
// Slot i of a WindowSave row is offset -5 + i for i < 5, -4 + i after.
constexpr int windowOffset(int slot) { return slot < 5 ? slot - 5 : slot - 4; }

template <int D, int... Slot>
inline void updateWindow(SquareShapes* centre, LineWord window, uint16_t* saved,
                         std::integer_sequence<int, Slot...>) {
    (
        [&] {
            constexpr int k = windowOffset(Slot);
            uint16_t& shape = centre[k * StepOffset[D]].line[D];
            saved[Slot] = shape;
            shape = SquareShapeTable[windowIndex<k>(window)];
        }(),
        ...);
}

template <int D, int... Slot>
inline void restoreWindow(SquareShapes* centre, const uint16_t* saved,
                          std::integer_sequence<int, Slot...>) {
    ((centre[windowOffset(Slot) * StepOffset[D]].line[D] = saved[Slot]), ...);
}

template <int D>
inline void restoreWindow(SquareShapes* centre, const WindowSave& save) {
    restoreWindow<D>(centre, save.shapes[D], std::make_integer_sequence<int, 10>{});
}

uint8_t emptyByte(uint16_t shape) { return static_cast<uint8_t>(shape >> 8); }

// Proximity of the sixteen squares around the stone, and their candidate bits in nearBits:
// the eight neighbours reach 2 at once, a square of the second ring when another stone already
// counted there.
void addProximity(Board& b, int x, int y) {
    int32_t* proximity = &b.proximity[0][0];
    const int index = x * BoardArraySize + y;
#pragma GCC unroll 4
    for (int d = 0; d < DirectionCount; ++d) {
        const int step = StepOffset[d];
        proximity[index - step] += 2;
        proximity[index + step] += 2;
        proximity[index - 2 * step] += 1;
        proximity[index + 2 * step] += 1;
    }
    const uint64_t around = uint64_t{7} << (y - 1);
    b.nearBits[x - 1] |= around;
    b.nearBits[x] |= around & ~(uint64_t{1} << y);
    b.nearBits[x + 1] |= around;
    auto ringBit = [&](int rx, int ry) { return uint64_t{b.proximity[rx][ry] >= 2} << ry; };
    b.nearBits[x - 2] |= ringBit(x - 2, y - 2) | ringBit(x - 2, y) | ringBit(x - 2, y + 2);
    b.nearBits[x] |= ringBit(x, y - 2) | ringBit(x, y + 2);
    b.nearBits[x + 2] |= ringBit(x + 2, y - 2) | ringBit(x + 2, y) | ringBit(x + 2, y + 2);
}

void removeProximity(Board& b, int x, int y) {
    int32_t* proximity = &b.proximity[0][0];
    const int index = x * BoardArraySize + y;
#pragma GCC unroll 4
    for (int d = 0; d < DirectionCount; ++d) {
        const int step = StepOffset[d];
        proximity[index - step] -= 2;
        proximity[index + step] -= 2;
        proximity[index - 2 * step] -= 1;
        proximity[index + 2 * step] -= 1;
    }
}

}  // namespace

Board::Board(int n) {
    size = static_cast<uint8_t>(n);
    paddedSize = static_cast<uint8_t>(n + 2 * BorderWidth);
    margin = BorderWidth;
    limit = static_cast<uint8_t>(n + BorderWidth);
    sideToMove = 1;
    for (int x = 0; x < BoardArraySize; ++x) {
        nearBits[x] = 0;
        emptyBits[x] = 0;
        for (int y = 0; y < BoardArraySize; ++y) {
            squares[x][y] = Border;
            proximity[x][y] = 0;
            shapes[x][y] = SquareShapes{};
        }
    }
    for (LineWord& w : xLineWords) w = 0;
    for (LineWord& w : yLineWords) w = 0;
    for (LineWord& w : diagLineWords) w = 0;
    for (LineWord& w : antiLineWords) w = 0;
    moveHistory.reserve(MaxStones);
    countsHistory.reserve(MaxStones + 1);
    windowSaves.resize(MaxStones);
    countsHistory.push_back(shapeCounts);
    for (int x = 0; x < paddedSize; ++x) {
        for (int y = 0; y < paddedSize; ++y) {
            const CellState state = inPlayingArea(x, y) ? Empty : Border;
            squares[x][y] = state;
            if (state == Empty) emptyBits[x] |= uint64_t{1} << y;
            for (int d = 0; d < DirectionCount; ++d) {
                const LinePlace place = linePlace(*this, d, x, y);
                lineWords(*this, d)[place.word] ^= static_cast<LineWord>(state)
                                                   << (2 * place.position);
            }
        }
    }
    for (int x = margin; x < limit; ++x)
        for (int y = margin; y < limit; ++y) {
            const SquareLines lines = linesThrough(*this, x, y);
            for (int d = 0; d < DirectionCount; ++d)
                shapes[x][y].line[d] = shapeAt(*lines.words[d], lines.positions[d]);
        }
}

namespace {

// The stone of P on one line through s: the line word, the shapes of the ten window squares,
// and the tallies of step 8 and 9: the mover's kind on the line with the stone, and the
// opponent's kinds at the two neighbours along the line after it.
template <int D, int P>
inline void placeOnLine(SquareShapes* centre, LineWord& word, int p, uint16_t own,
                        WindowSave& save, ShapeCounts& counts) {
    constexpr int O = 3 - P;
    constexpr int ownShift = P == 1 ? 0 : 4;
    constexpr int otherShift = O == 1 ? 0 : 4;
    word ^= LineWord{P} << (2 * p);
    const LineWord window = windowFrom(word, p);
    updateWindow<D>(centre, window, save.shapes[D], std::make_integer_sequence<int, 10>{});

    uint8_t* mine = P == 1 ? counts.p1 : counts.p2;
    uint8_t* theirs = P == 1 ? counts.p2 : counts.p1;
    ++mine[(own >> ownShift) & 0x0F];
    // The opponent's kind at a neighbour: its kind around the neighbour when that is empty, its
    // kind with its own stone there, none when the neighbour holds P or the border. Shifts of
    // the neighbour's shape (with NoShape nibbles above it), by the neighbour's CellState.
    constexpr uint32_t shiftByState = (8 + otherShift) | (16u << (8 * P)) | (16u << (8 * Border)) |
                                      (uint32_t{otherShift} << (8 * O));
    // An open three that was a closed three through s before the stone is tallied as a three.
    const bool wasThree = ((own >> (8 + otherShift)) & 0x0F) == Three;
    auto tally = [&](int k, int shapeOffset) {
        const unsigned state = static_cast<unsigned>(window >> (2 * k + 20)) & 3;
        const uint32_t shape = centre[shapeOffset].line[D] | (0x9999u << 16);
        const unsigned kind = (shape >> ((shiftByState >> (8 * state)) & 31)) & 0x0F;
        ++theirs[kind - (kind == OpenThree && wasThree)];
    };
    tally(-1, -StepOffset[D]);
    tally(1, StepOffset[D]);
}

template <int P>
void makeFor(Board& b, Move s) {
    const int x = s.x;
    const int y = s.y;
    b.sideToMove ^= 3;
    WindowSave& save = b.windowSaves[b.moveHistory.size()];
    b.moveHistory.push_back(HistoryEntry{s, P});
    b.hash ^= ZobristKeys[x][y][P];

    // The square's own shapes do not change with its stone: they describe it as if empty, and
    // with a stone of P on it.
    const SquareShapes here = b.shapes[x][y];
    for (const uint16_t line : here.line) {
        const uint8_t before = emptyByte(line);
        --b.shapeCounts.p1[kindOfPlayer1(before)];
        --b.shapeCounts.p2[kindOfPlayer2(before)];
    }

    b.squares[x][y] = static_cast<CellState>(P);
    b.emptyBits[x] &= ~(uint64_t{1} << y);
    std::memcpy(save.nearWords, &b.nearBits[x - 2], sizeof save.nearWords);
    addProximity(b, x, y);

    const int last = b.paddedSize - 1;
    SquareShapes* centre = &b.shapes[x][y];
    placeOnLine<0, P>(centre, b.xLineWords[x], y, here.line[0], save, b.shapeCounts);
    placeOnLine<1, P>(centre, b.yLineWords[y], x, here.line[1], save, b.shapeCounts);
    placeOnLine<2, P>(centre, b.diagLineWords[x >= y ? x - y : (y - x) + last], x < y ? x : y,
                      here.line[2], save, b.shapeCounts);
    placeOnLine<3, P>(centre, b.antiLineWords[x + y], x + y <= last ? x : last - y, here.line[3],
                      save, b.shapeCounts);
    b.countsHistory.push_back(b.shapeCounts);
}

}  // namespace

void make(Board& b, Move s, uint64_t player) {
    if (player == 1) makeFor<1>(b, s);
    else makeFor<2>(b, s);
}

void unmake(Board& b) {
    const HistoryEntry last = b.moveHistory.back();
    b.moveHistory.pop_back();
    const WindowSave& save = b.windowSaves[b.moveHistory.size()];
    const int x = last.move.x;
    const int y = last.move.y;
    b.sideToMove = last.player;
    b.hash ^= ZobristKeys[x][y][last.player];
    const SquareLines lines = linesThrough(b, x, y);
    const LineWord stone = b.squares[x][y];
    for (int d = 0; d < DirectionCount; ++d) *lines.words[d] ^= stone << (2 * lines.positions[d]);
    b.squares[x][y] = Empty;
    b.emptyBits[x] |= uint64_t{1} << y;
    b.countsHistory.pop_back();
    b.shapeCounts = b.countsHistory.back();
    removeProximity(b, x, y);
    std::memcpy(&b.nearBits[x - 2], save.nearWords, sizeof save.nearWords);
    const int index = x * BoardArraySize + y;
    SquareShapes* shapes = &b.shapes[0][0];
    restoreWindow<0>(shapes + index, save);
    restoreWindow<1>(shapes + index, save);
    restoreWindow<2>(shapes + index, save);
    restoreWindow<3>(shapes + index, save);
}

void reset(Board& b) {
    while (!b.moveHistory.empty()) unmake(b);
    b.sideToMove = 1;
}
