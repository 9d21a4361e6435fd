#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>

#include "board/board.h"
#include "movegen/score_sort.h"
#include "shapes/weights.h"

namespace quintet {

// Per-player views of the shape tallies.
template <int P>
inline uint8_t* countsOf(ShapeCounts& counts) {
    static_assert(P == 1 || P == 2);
    if constexpr (P == 1) return counts.p1;
    else return counts.p2;
}

// A set of squares of the playing area, bit y of word x for the square (x, y). The generators
// go through it in scan order: x from the margin up, then y.
// Only the words of the playing area's columns (margin .. limit - 1) are written and read.
struct CandidateSet {
    uint64_t words[BoardArraySize];
};

// The interior candidates: the empty squares of the playing area whose proximity is at least 2.
// Their shapes are brought up to date on the way.
inline CandidateSet interiorCandidates(Board& b) {
    updateShapes(b);
    CandidateSet set;
    for (int x = b.margin; x < b.limit; ++x) set.words[x] = b.nearBits[x] & b.emptyBits[x];
    return set;
}

// The set with the empty squares two steps from a stone along a line added: with the interior
// candidates, every square that can stop an open three or make a four (a window of five or six
// squares with three stones leaves none of its empty squares farther than two from one of
// them). Blocked squares count as stones here.
inline CandidateSet withReach(const Board& b, CandidateSet set) {
    const uint64_t area = ((uint64_t{1} << b.size) - 1) << b.margin;
    auto stones = [&](int x) {
        return x < b.margin || x >= b.limit ? uint64_t{0} : area & ~b.emptyBits[x];
    };
    for (int x = b.margin; x < b.limit; ++x) {
        const uint64_t s = stones(x), left = stones(x - 2) | stones(x + 2);
        const uint64_t reach = (s << 2) | (s >> 2) | left | (left << 2) | (left >> 2);
        set.words[x] |= reach & b.emptyBits[x];
    }
    return set;
}

// Calls f(shapes, square) for each square of the set in scan order until f returns true;
// returns the square it stopped at, or NoMove.
template <class F>
Move findSquare(const Board& b, const CandidateSet& set, F f) {
    for (int x = b.margin; x < b.limit; ++x) {
        const SquareShapes* column = b.shapes[x];
        for (uint64_t bits = set.words[x]; bits != 0; bits &= bits - 1) {
            const int y = std::countr_zero(bits);
            const Move m{static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
            if (f(column[y], m)) return m;
        }
    }
    return NoMove;
}

template <class F>
void forEachSquare(const Board& b, const CandidateSet& set, F f) {
    findSquare(b, set, [&](const SquareShapes& s, Move m) {
        f(s, m);
        return false;
    });
}

namespace detail {
// A square's shape on one line, low byte (both players' kinds when played), to the MoveWeights
// of both kinds, player 1's in the low 16 bits.
inline constexpr std::array<uint32_t, 256> WorthOfLine = [] {
    auto weight = [](unsigned k) { return k <= Five ? static_cast<uint32_t>(MoveWeights[k]) : 0u; };
    std::array<uint32_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b) table[b] = weight(b & 0x0F) | (weight(b >> 4) << 16);
    return table;
}();

inline constexpr uint64_t EveryLine = 0x0001000100010001;
inline constexpr uint64_t EveryNibble = 0x1111111111111111;
}  // namespace detail

inline const SquareShapes& shapesOf(const Board& b, Move m) { return b.shapes[m.x][m.y]; }

// A test of the four lines of a square at once, on the nibbles of their shapes: nibble 0 is
// player 1's kind when played, 1 player 2's, 2 player 1's kind around the empty square, 3
// player 2's. The test passes when on some line one of the nibbles it names holds its kind;
// tests of different nibbles combine with +.
enum LineNibble : int { Placed1 = 0, Placed2 = 1, Around1 = 2, Around2 = 3 };
template <int P>
inline constexpr LineNibble PlacedBy = P == 1 ? Placed1 : Placed2;
template <int P>
inline constexpr LineNibble AroundOf = P == 1 ? Around1 : Around2;

struct LineTest {
    uint64_t pattern = 0;
    uint64_t named = 0;  // the nibbles the test looks at
};

constexpr LineTest lineTest(LineNibble n, ShapeKind k) {
    return {(detail::EveryLine * k) << (4 * n), (detail::EveryLine * 0xF) << (4 * n)};
}

constexpr LineTest operator+(LineTest a, LineTest b) {
    return {a.pattern | b.pattern, a.named | b.named};
}

inline bool passes(const SquareShapes& s, LineTest t) {
    // A named nibble that holds its kind becomes zero, every other nibble is forced to 0xF; the
    // usual zero-nibble test then tells whether any is zero.
    const uint64_t x = (shapeWord(s) ^ t.pattern) | ~t.named;
    return ((x - detail::EveryNibble) & ~x & (detail::EveryNibble << 3)) != 0;
}

// Whether player P would form kind k on some line of the square by playing there.
template <int P>
inline bool forms(const SquareShapes& s, ShapeKind k) {
    return passes(s, lineTest(PlacedBy<P>, k));
}

// The worth of a square to player P: the MoveWeights of the kinds P would form on its four lines
// (a line without a shape adds nothing). At most 4 x 10000 per player.
template <int P>
inline int32_t shapeWorth(const SquareShapes& s) {
    const uint32_t both =
        detail::WorthOfLine[s.line[0] & 0xFF] + detail::WorthOfLine[s.line[1] & 0xFF] +
        detail::WorthOfLine[s.line[2] & 0xFF] + detail::WorthOfLine[s.line[3] & 0xFF];
    return static_cast<int32_t>(P == 1 ? both & 0xFFFF : both >> 16);
}

// The mover's own shapes count in full, the square's worth to the opponent half.
inline int32_t candidateScore(const SquareShapes& s, Player mover) {
    if (mover == 1) return shapeWorth<1>(s) + shapeWorth<2>(s) / 2;
    return shapeWorth<2>(s) + shapeWorth<1>(s) / 2;
}

// Sets the named tallies of the player to 0 (the generators call it once no candidate has
// borne them out) and writes the corrected tallies into the current position's snapshot, so
// that they hold until the position's own stone is taken back.
void clearStaleTallies(Board& b, Player player, std::initializer_list<ShapeKind> kinds);

}  // namespace quintet
