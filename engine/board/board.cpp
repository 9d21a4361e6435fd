#include "board/board.h"

#include <memory>
#include <utility>

#include "board/assert.h"
#include "board/zobrist.h"
#include "shapes/shape_table.h"

namespace quintet {

namespace {

// Offsets in the flat 64 x 64 square arrays of one step along each direction.
constexpr int StepOffset[DirectionCount] = {1, BoardArraySize, BoardArraySize + 1,
                                            BoardArraySize - 1};

uint16_t shapeAt(const Board& b, LineWord word, int position) {
    return b.squareShapes[squareShapeIndex(codeAt(word, position))];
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

// Slot i of a WindowSave row is offset -5 + i for i < 5, -4 + i after.
constexpr int windowOffset(int slot) { return slot < 5 ? slot - 5 : slot - 4; }

// Gives the ten squares at offsets -5..-1 and 1..5 along one line their new shapes, keeping
// the old ones in saved.
template <int D, int... Slot>
inline void updateWindow(const uint16_t* squareShapes, SquareShapes* centre, LineWord window,
                         uint16_t* saved, std::integer_sequence<int, Slot...>) {
    (
        [&] {
            constexpr int k = windowOffset(Slot);
            uint16_t& shape = centre[k * StepOffset[D]].line[D];
            saved[Slot] = shape;
            shape = squareShapes[windowIndex<k>(window)];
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

// Proximity of the eight neighbours (near) and of the eight squares of the second ring along the
// lines (ring).
void countProximity(Board& b, int x, int y, int near, int ring) {
    int32_t* proximity = &b.proximity[0][0];
    const int index = x * BoardArraySize + y;
#pragma GCC unroll 4
    for (int d = 0; d < DirectionCount; ++d) {
        const int step = StepOffset[d];
        proximity[index - step] += near;
        proximity[index + step] += near;
        proximity[index - 2 * step] += ring;
        proximity[index + 2 * step] += ring;
    }
}

// A stone's proximity, and the candidate bits it sets in nearBits: the eight neighbours reach 2
// at once, a square of the second ring when another stone already counted there.
void addProximity(Board& b, int x, int y) {
    countProximity(b, x, y, 2, 1);
    const uint64_t around = uint64_t{7} << (y - 1);
    b.nearBits[x - 1] |= around;
    b.nearBits[x] |= around & ~(uint64_t{1} << y);
    b.nearBits[x + 1] |= around;
    auto ringBit = [&](int rx, int ry) { return uint64_t{b.proximity[rx][ry] >= 2} << ry; };
    b.nearBits[x - 2] |= ringBit(x - 2, y - 2) | ringBit(x - 2, y) | ringBit(x - 2, y + 2);
    b.nearBits[x] |= ringBit(x, y - 2) | ringBit(x, y + 2);
    b.nearBits[x + 2] |= ringBit(x + 2, y - 2) | ringBit(x + 2, y) | ringBit(x + 2, y + 2);
}

// The shapes of every square of the playing area from the lines as they stand.
void computeShapes(Board& b) {
    for (int x = b.margin; x < b.limit; ++x)
        for (int y = b.margin; y < b.limit; ++y) {
            const SquareLines lines = linesThrough(b, x, y);
            for (int d = 0; d < DirectionCount; ++d)
                b.shapes[x][y].line[d] = shapeAt(b, *lines.words[d], lines.positions[d]);
        }
}

// Turns an empty playing-area square into a blocked one, or back.
void toggleBlocked(Board& b, Move m) {
    const uint64_t bit = uint64_t{1} << m.y;
    const bool blocking = b.squares[m.x][m.y] == Empty;
    b.squares[m.x][m.y] = blocking ? Border : Empty;
    b.emptyBits[m.x] = blocking ? b.emptyBits[m.x] & ~bit : b.emptyBits[m.x] | bit;
    b.hash ^= ZobristKeys[m.x][m.y][Border];
    const SquareLines lines = linesThrough(b, m.x, m.y);
    for (int d = 0; d < DirectionCount; ++d)
        *lines.words[d] ^= LineWord{Border} << (2 * lines.positions[d]);
}

}  // namespace

Board::Board(int n, Rule r) {
    rule = r;
    squareShapes = squareShapeTableFor(r);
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
    computeShapes(*this);
}

namespace {

// A tally is a count of shapes: a stone takes away the shape its square was part of, and a
// shape can only be taken away while the tally holds one. The kind is the one seen around the
// square the stone takes. A window of 11 squares sees less of a line than the line holds: a
// shape tallied as closed from a square beside a blocking stone may be seen as open from its far
// end, and then it goes as the closed kind it was tallied with. (The other way round, an open
// shape seen as closed from a square whose window misses one of its ends, it stays: taking it
// would lose an open four or three that is still there.) With nothing of the kind held, the
// shape is not in the tally (a generator found nothing to bear its kind out and wrote it off),
// and nothing goes. NoShape is not counted.
inline void takeShape(uint8_t* counts, unsigned kind) {
    if (kind > Five) return;
    const bool open = kind < Five && (kind & 1) != 0;
    if (counts[kind] != 0) --counts[kind];
    else if (open && counts[kind ^ 1] != 0) --counts[kind ^ 1];
}

inline void addShape(uint8_t* counts, unsigned kind) {
    if (kind <= Five) ++counts[kind];
}

// The stone of P on one line through s: the line word and the tallies. The shapes of s and of
// its two neighbours on the line are looked up from the new word (those of s leave the square
// out, so they are its shapes before the stone as well).
template <int P>
[[gnu::always_inline]] inline void placeOnLine(const uint16_t* squareShapes, LineWord& word, int p,
                                               ShapeCounts& counts) {
    constexpr int O = 3 - P;
    constexpr int ownShift = P == 1 ? 0 : 4;
    constexpr int otherShift = O == 1 ? 0 : 4;
    word ^= LineWord{P} << (2 * p);
    const LineWord window = windowFrom(word, p);
    const uint16_t own = squareShapes[windowIndex<0>(window)];

    // Both players' kinds of the empty square go, the mover's kind with the stone comes.
    const uint8_t before = emptyByte(own);
    takeShape(counts.p1, kindOfPlayer1(before));
    takeShape(counts.p2, kindOfPlayer2(before));
    uint8_t* mine = P == 1 ? counts.p1 : counts.p2;
    uint8_t* theirs = P == 1 ? counts.p2 : counts.p1;
    addShape(mine, (own >> ownShift) & 0x0F);

    // The opponent's kind at a neighbour: its kind around the neighbour when that is empty, its
    // kind with its own stone there, none when the neighbour holds P or the border. Shifts of
    // the neighbour's shape (with NoShape nibbles above it), by the neighbour's CellState.
    constexpr uint32_t shiftByState = (8 + otherShift) | (16u << (8 * P)) | (16u << (8 * Border)) |
                                      (uint32_t{otherShift} << (8 * O));
    // An open three that was a closed three through s before the stone is tallied as a three.
    const bool wasThree = ((before >> otherShift) & 0x0F) == Three;
    auto tally = [&](int k, uint32_t index) {
        const unsigned state = static_cast<unsigned>(window >> (2 * k + 20)) & 3;
        const uint32_t shape = squareShapes[index] | (0x9999u << 16);
        const unsigned kind = (shape >> ((shiftByState >> (8 * state)) & 31)) & 0x0F;
        addShape(theirs, kind - (kind == OpenThree && wasThree));
    };
    tally(-1, windowIndex<-1>(window));
    tally(1, windowIndex<1>(window));
}

template <int P>
void makeFor(Board& b, Move s) {
    const int x = s.x;
    const int y = s.y;
    b.sideToMove = opponent(b.sideToMove);
    b.moveHistory.push_back(HistoryEntry{s, P});
    b.hash ^= ZobristKeys[x][y][P];
    b.squares[x][y] = static_cast<CellState>(P);
    b.emptyBits[x] &= ~(uint64_t{1} << y);

    const SquareLines lines = linesThrough(b, x, y);
    ShapeCounts counts = b.shapeCounts;
    const uint16_t* squareShapes = b.squareShapes;
    placeOnLine<P>(squareShapes, *lines.words[0], lines.positions[0], counts);
    placeOnLine<P>(squareShapes, *lines.words[1], lines.positions[1], counts);
    placeOnLine<P>(squareShapes, *lines.words[2], lines.positions[2], counts);
    placeOnLine<P>(squareShapes, *lines.words[3], lines.positions[3], counts);
    b.shapeCounts = counts;
    b.countsHistory.push_back(counts);
}

inline void toggleStone(const SquareLines& lines, LineWord stone) {
    *lines.words[0] ^= stone << (2 * lines.positions[0]);
    *lines.words[1] ^= stone << (2 * lines.positions[1]);
    *lines.words[2] ^= stone << (2 * lines.positions[2]);
    *lines.words[3] ^= stone << (2 * lines.positions[3]);
}

}  // namespace

void make(Board& b, Move s, Player player) {
    QUINTET_ASSERT(b.inPlayingArea(s.x, s.y));
    QUINTET_ASSERT(b.squares[s.x][s.y] == Empty);
    QUINTET_ASSERT(player == b.sideToMove);
    if (player == 1) makeFor<1>(b, s);
    else makeFor<2>(b, s);
}

void updateShapes(Board& b) {
    const size_t stones = b.moveHistory.size();
    if (b.shapedStones == stones) return;
    const uint16_t* squareShapes = b.squareShapes;
    // Each window is computed from the lines as they stood right after its own stone: the
    // stones after the first waiting one come off the lines, and go back one at a time.
    for (size_t i = stones - 1; i > b.shapedStones; --i) {
        const Move m = b.moveHistory[i].move;
        toggleStone(linesThrough(b, m.x, m.y), b.moveHistory[i].player);
    }
    for (size_t i = b.shapedStones; i < stones; ++i) {
        const Move m = b.moveHistory[i].move;
        const SquareLines lines = linesThrough(b, m.x, m.y);
        if (i > b.shapedStones) toggleStone(lines, b.moveHistory[i].player);
        WindowSave& save = b.windowSaves[i];
        std::memcpy(save.nearWords, &b.nearBits[m.x - 2], sizeof save.nearWords);
        addProximity(b, m.x, m.y);
        SquareShapes* centre = &b.shapes[m.x][m.y];
        constexpr auto slots = std::make_integer_sequence<int, 10>{};
        updateWindow<0>(squareShapes, centre, windowFrom(*lines.words[0], lines.positions[0]),
                        save.shapes[0], slots);
        updateWindow<1>(squareShapes, centre, windowFrom(*lines.words[1], lines.positions[1]),
                        save.shapes[1], slots);
        updateWindow<2>(squareShapes, centre, windowFrom(*lines.words[2], lines.positions[2]),
                        save.shapes[2], slots);
        updateWindow<3>(squareShapes, centre, windowFrom(*lines.words[3], lines.positions[3]),
                        save.shapes[3], slots);
    }
    b.shapedStones = stones;
}

void unmake(Board& b) {
    QUINTET_ASSERT(!b.moveHistory.empty());
    const HistoryEntry last = b.moveHistory.back();
    b.moveHistory.pop_back();
    const size_t index = b.moveHistory.size();
    const WindowSave& save = b.windowSaves[index];
    const int x = last.move.x;
    const int y = last.move.y;
    // The move was given back to the stone's player after it (setSideToMove): that goes too.
    if (b.sideToMove == last.player) [[unlikely]]
        b.hash ^= SideToMoveKey;
    b.sideToMove = last.player;
    b.hash ^= ZobristKeys[x][y][last.player];
    toggleStone(linesThrough(b, x, y), b.squares[x][y]);
    b.squares[x][y] = Empty;
    b.emptyBits[x] |= uint64_t{1} << y;
    b.countsHistory.pop_back();
    b.shapeCounts = b.countsHistory.back();
    if (index < b.shapedStones) {
        countProximity(b, x, y, -2, -1);
        std::memcpy(&b.nearBits[x - 2], save.nearWords, sizeof save.nearWords);
        SquareShapes* centre = &b.shapes[x][y];
        restoreWindow<0>(centre, save);
        restoreWindow<1>(centre, save);
        restoreWindow<2>(centre, save);
        restoreWindow<3>(centre, save);
        b.shapedStones = index;
    }
}

void reset(Board& b) {
    while (!b.moveHistory.empty()) unmake(b);
    setSideToMove(b, 1);
}

std::unique_ptr<Board> copyOf(const Board& b, Rule rule) {
    auto copy = std::make_unique<Board>(b.size, rule);
    setBlockedSquares(*copy, b.blocked);
    for (const HistoryEntry& e : b.moveHistory) {
        setSideToMove(*copy, e.player);
        make(*copy, e.move, e.player);
    }
    setSideToMove(*copy, b.sideToMove);
    return copy;
}

void setSideToMove(Board& b, Player p) {
    if (b.sideToMove == p) return;
    b.sideToMove = p;
    b.hash ^= SideToMoveKey;
}

void setBlockedSquares(Board& b, const std::vector<Move>& squares) {
    QUINTET_ASSERT(b.moveHistory.empty());
    if (squares.empty() && b.blocked.empty()) return;
    for (Move m : b.blocked) toggleBlocked(b, m);
    b.blocked.clear();
    for (Move m : squares) {
        if (!b.inPlayingArea(m.x, m.y) || b.squares[m.x][m.y] != Empty) continue;
        toggleBlocked(b, m);
        b.blocked.push_back(m);
    }
    computeShapes(b);
}

}  // namespace quintet
