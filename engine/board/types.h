#pragma once

#include <cstdint>
#include <vector>

namespace quintet {

// Basic value types shared by every part of the engine.

// A player: 1 placed the first stone since the last reset, 2 the other.
using Player = uint8_t;

constexpr Player opponent(Player p) { return static_cast<Player>(p ^ 3); }

// Contents of one board square. Stones are numbered by player; the border of five squares
// around the playing area holds Border and never changes.
enum CellState : uint8_t { Empty = 0, Stone1 = 1, Stone2 = 2, Border = 3 };

// A square in board coordinates (the protocol square plus the border of 5). As one 16-bit
// value x is the low byte and y the high byte.
struct Move {
    uint8_t x = 0;
    uint8_t y = 0;

    constexpr uint16_t packed() const { return static_cast<uint16_t>(x | (y << 8)); }
    friend constexpr bool operator==(Move a, Move b) { return a.x == b.x && a.y == b.y; }
};

// Square (0, 0) is always border, so it never names a legal move.
inline constexpr Move NoMove{0, 0};

// One line of the padded board, two bits (a CellState) per square.
using LineWord = uint64_t;
// The 11 squares centred on a square along one line, two bits each, 22 bits in all.
using LineCode = uint64_t;
using PositionHash = uint64_t;

// A value for the side to move; WinScore and LossScore are the only proven ones.
using Score = int32_t;

struct ScoredMove {
    Move move;
    Score score = 0;
};

using MoveList = std::vector<ScoredMove>;

// The rules a game is played by, as INFO rule names them (shapes/rules.h says what each
// wins). A board is built for one, and reads its shapes by it.
enum class Rule : uint8_t { Freestyle, Standard, Caro, CaroExact, Renju };

struct HistoryEntry {
    Move move;
    Player player = 0;
};

// Shape strength of one player on an 11-square stretch of line, weakest first.
enum ShapeKind : uint8_t {
    One = 0,
    OpenOne = 1,
    Two = 2,
    OpenTwo = 3,
    Three = 4,
    OpenThree = 5,
    Four = 6,
    OpenFour = 7,
    Five = 8,
    NoShape = 9,
};

inline constexpr int ShapeKindCount = 10;

// Per-player running tallies of line shapes, indexed by ShapeKind. The counters are 8-bit
// and wrap; readers take them and their differences as signed 8-bit values.
struct ShapeCounts {
    uint8_t p1[ShapeKindCount] = {};
    uint8_t p2[ShapeKindCount] = {};

    uint8_t* of(Player player) { return player == 1 ? p1 : p2; }
    const uint8_t* of(Player player) const { return player == 1 ? p1 : p2; }
    friend bool operator==(const ShapeCounts&, const ShapeCounts&) = default;
};

// A won and a lost position for the side to move: the only proven values.
inline constexpr Score WinScore = 2147483646;
inline constexpr Score LossScore = -2147483646;

constexpr bool isProof(Score score) { return score == WinScore || score == LossScore; }

}  // namespace quintet
