#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "board/board.h"
#include "board/board_check.h"
#include "board_fixture.h"
#include "movegen/generate.h"
#include "shapes/shape_table.h"

using namespace quintet;

namespace {

// Everything make and unmake must restore, copied out of a board.
struct Snapshot {
    uint64_t sideToMove;
    PositionHash hash;
    CellState squares[BoardArraySize][BoardArraySize];
    LineWord words[DirectionCount][BoardArraySize];
    int32_t proximity[BoardArraySize][BoardArraySize];
    SquareShapes shapes[BoardArraySize][BoardArraySize];
    uint64_t nearBits[BoardArraySize];
    uint64_t emptyBits[BoardArraySize];
    ShapeCounts counts;
    std::vector<HistoryEntry> moves;
    std::vector<ShapeCounts> countsHistory;

    explicit Snapshot(const Board& b)
        : sideToMove(b.sideToMove),
          hash(b.hash),
          counts(b.shapeCounts),
          moves(b.moveHistory),
          countsHistory(b.countsHistory) {
        std::memcpy(squares, b.squares, sizeof squares);
        for (int d = 0; d < DirectionCount; ++d)
            std::memcpy(words[d], lineWords(b, d), sizeof words[d]);
        for (int x = 0; x < BoardArraySize; ++x)
            for (int y = 0; y < BoardArraySize; ++y) proximity[x][y] = b.proximity[x][y];
        std::memcpy(shapes, b.shapes, sizeof shapes);
        std::memcpy(nearBits, b.nearBits, sizeof nearBits);
        std::memcpy(emptyBits, b.emptyBits, sizeof emptyBits);
    }

    bool operator==(const Snapshot& o) const {
        auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        if (moves.size() != o.moves.size()) return false;
        for (size_t i = 0; i < moves.size(); ++i)
            if (!(moves[i].move == o.moves[i].move) || moves[i].player != o.moves[i].player)
                return false;
        return sideToMove == o.sideToMove && hash == o.hash && same(squares, o.squares) &&
               same(words, o.words) && same(proximity, o.proximity) && same(shapes, o.shapes) &&
               same(nearBits, o.nearBits) && same(emptyBits, o.emptyBits) && counts == o.counts &&
               countsHistory == o.countsHistory;
    }
};

}  // namespace

TEST(BoardConstruction, LayoutOfA15Board) {
    Board b(15);
    EXPECT_EQ(b.size, 15);
    EXPECT_EQ(b.paddedSize, 25);
    EXPECT_EQ(b.margin, 5);
    EXPECT_EQ(b.limit, 20);
    EXPECT_EQ(b.sideToMove, 1u);
    EXPECT_EQ(b.squares[4][10], Border);
    EXPECT_EQ(b.squares[20][10], Border);
    EXPECT_EQ(b.squares[5][5], Empty);
    EXPECT_EQ(b.squares[19][19], Empty);
    EXPECT_TRUE(b.moveHistory.empty());
    ASSERT_EQ(b.countsHistory.size(), 1u);
    EXPECT_EQ(b.countsHistory[0], ShapeCounts{});
    EXPECT_EQ(b.hash, 0u);
    EXPECT_EQ(checkBoard(b), "");
}

TEST(BoardConstruction, LineIndexing) {
    Board b(15);
    const LinePlace diag = linePlace(b, Diagonal, 5, 10);
    EXPECT_EQ(diag.word, 10 - 5 + 20 + 4);
    EXPECT_EQ(diag.position, 5);
    const LinePlace anti = linePlace(b, AntiDiagonal, 19, 10);
    EXPECT_EQ(anti.word, 29);
    EXPECT_EQ(anti.position, 24 - 10);

    // Along every line, the next square in the direction's step has the next position.
    for (int d = 0; d < DirectionCount; ++d)
        for (int x = 1; x < 24; ++x)
            for (int y = 1; y < 24; ++y) {
                const LinePlace here = linePlace(b, d, x, y);
                const LinePlace next = linePlace(b, d, x + DirectionDx[d], y + DirectionDy[d]);
                ASSERT_EQ(next.word, here.word) << d << " " << x << " " << y;
                ASSERT_EQ(next.position, here.position + 1) << d << " " << x << " " << y;
            }
}

TEST(BoardConstruction, CodeOfAnEdgeSquareSeesTheBorder) {
    Board b(15);
    // Square (7, 5), direction 0: squares 0..4 of the code are y = 0..4, all border.
    const LineCode code = lineCodeAt(b, Vertical, 7, 5);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ((code >> (2 * i)) & 3, i < 5 ? 3u : 0u) << "square " << i;
}

TEST(CodeAt, WrapsTheShiftForLowPositions) {
    const LineWord word = 0xC000000000000000ull | 0x3;  // position 31 and position 0 set
    EXPECT_EQ(codeAt(word, 5), 0x3u);                   // bits 0..21
    EXPECT_EQ(codeAt(word, 4), 0x3u);                   // shift 62: only the top two bits remain
    EXPECT_EQ(codeAt(word, 0), (word >> 54) & 0x3FFFFF);
}

TEST(Make, FirstStoneOnA15Board) {
    Board b(15);
    const SquareShapes emptyBoard = b.shapes[12][16];
    make(b, Move{12, 12}, 1);
    EXPECT_EQ(b.shapes[12][16].line[Vertical], emptyBoard.line[Vertical]) << "brought in on demand";
    updateShapes(b);
    EXPECT_EQ(b.sideToMove, 2u);
    ASSERT_EQ(b.moveHistory.size(), 1u);
    ASSERT_EQ(b.countsHistory.size(), 2u);
    EXPECT_EQ(b.countsHistory[1], b.shapeCounts);
    for (auto [x, y] : {std::pair{11, 11}, {12, 13}, {13, 12}, {11, 12}, {13, 13}, {11, 13}})
        EXPECT_EQ(b.proximity[x][y], 2) << x << "," << y;
    for (auto [x, y] : {std::pair{10, 10}, {12, 14}, {14, 12}, {10, 14}, {14, 10}})
        EXPECT_EQ(b.proximity[x][y], 1) << x << "," << y;
    EXPECT_EQ(b.proximity[12][15], 0);
    // Four squares up the column the stone is part of the square's window; the other lines
    // through it are as on the empty board.
    EXPECT_NE(b.shapes[12][16].line[Vertical], emptyBoard.line[Vertical]);
    EXPECT_EQ(b.shapes[12][16].line[Vertical],
              SquareShapeTable[squareShapeIndex(lineCodeAt(b, Vertical, 12, 16))]);
    for (int d : {Horizontal, Diagonal, AntiDiagonal})
        EXPECT_EQ(b.shapes[12][16].line[d], emptyBoard.line[d]);
    // Candidate bits: the eight neighbours; the second ring has proximity 1 only.
    EXPECT_EQ(b.nearBits[11], uint64_t{0b111} << 11);
    EXPECT_EQ(b.nearBits[12], uint64_t{0b101} << 11);
    EXPECT_EQ(b.nearBits[10], 0u);
    EXPECT_EQ(b.emptyBits[12] & (uint64_t{1} << 12), 0u);
    EXPECT_EQ(checkBoard(b), "");
}

TEST(Make, OccupiedNeighboursKeepCounting) {
    Board b(15);
    make(b, Move{12, 12}, 1);
    make(b, Move{0 + 5, 0 + 5}, 2);
    make(b, Move{12, 13}, 1);
    updateShapes(b);
    EXPECT_EQ(b.proximity[12][12], 2);
    EXPECT_EQ(b.proximity[12][13], 2);
}

TEST(Make, OpponentsThreeAtTheNeighbourIsTalliedByItsKindBefore) {
    // Player 2 holds three stones of row 7 and player 1 plays s on the same row. Its open three
    // at the neighbour s + (1, 0) is tallied as a three when its kind at s was Three before
    // the stone, and as found otherwise: the row's three is still counted, as open, either way.
    const struct {
        const char* row;
        int sx;
        ShapeKind kindAtS;
    } cases[] = {
        // With (2, 7) empty the window through it reaches only to x = 7: a three; after the
        // stone the neighbour sees ..ooo. , an open three.
        {".....ooo", 2, Three},
        // (4, 7) sees .ooo. with room on its side: an open three before and after.
        {"......ooo", 4, OpenThree},
    };
    for (const auto& c : cases) {
        std::vector<std::string> rows(15);
        rows[0] = "x.............x";
        rows[7] = c.row;
        rows[14] = "x";
        auto b = boardFromRows(15, rows);
        const Move s = at(c.sx, 7);
        ASSERT_EQ(kindOfPlayer2(ShapeTable[lineCodeAt(*b, Horizontal, s.x, s.y)]), c.kindAtS);
        const ShapeCounts before = b->shapeCounts;
        make(*b, s, 1);
        ASSERT_EQ(kindOfPlayer2(ShapeTable[lineCodeAt(*b, Horizontal, s.x + 1, s.y)]), OpenThree);
        EXPECT_GE(b->shapeCounts.p2[OpenThree], 1) << c.row;
        EXPECT_GE(b->shapeCounts.p2[Three] + b->shapeCounts.p2[OpenThree],
                  before.p2[Three] + before.p2[OpenThree])
            << c.row;
        EXPECT_EQ(checkBoard(*b), "");
    }
}

// The three of a 20 x 20 game (row 11: o.oo.o then x) is tallied as a closed three from the
// square next to the blocking stone and seen as open from the far end: when o plays the far
// end, its three is taken under the kind it was tallied with, not taken twice.
TEST(Make, AShapeIsTakenUnderTheKindItWasTalliedWith) {
    const int moves[][2] = {{2, 14}, {6, 10}, {5, 9},  {4, 10}, {5, 12}, {1, 13}, {3, 13}, {2, 11},
                            {7, 12}, {6, 12}, {7, 13}, {5, 11}, {7, 14}, {7, 11}, {6, 13}, {2, 8},
                            {3, 9},  {4, 11}, {8, 11}, {5, 14}, {8, 13}, {1, 11}};
    Board b(20);
    for (const auto& m : moves) {
        const ShapeCounts before = b.shapeCounts;
        make(b, at(m[0], m[1]), b.sideToMove);
        ASSERT_EQ(checkBoard(b), "") << m[0] << "," << m[1];
        if (m[0] == 1 && m[1] == 11) {
            EXPECT_EQ(b.shapeCounts.p2[OpenThree], before.p2[OpenThree]);
            EXPECT_EQ(b.shapeCounts.p2[Three] + 1, before.p2[Three]) << "the closed three went";
        }
    }
}

TEST(Make, EdgeStoneLooksUpTheBorderNeighbour) {
    Board b(15);
    make(b, Move{9, 5}, 1);  // y = 5: the near square (9, 4) is border, at position 4
    EXPECT_EQ(checkBoard(b), "");
    // The mover's shape on each of its four lines; on an empty board the other player's lines
    // hold nothing before the stone, and nothing of its kinds either side of it counts.
    int moverTotal = 0, otherTotal = 0;
    for (int k = 0; k < ShapeKindCount; ++k) {
        moverTotal += static_cast<int8_t>(b.shapeCounts.p1[k]);
        otherTotal += static_cast<int8_t>(b.shapeCounts.p2[k]);
    }
    // Four shapes of the mover, one per line (along the edge open, the others ending at the
    // border); the other player's lines hold none before the stone and none beside it.
    EXPECT_EQ(moverTotal, 4);
    EXPECT_EQ(b.shapeCounts.p1[OpenOne], 1);
    EXPECT_EQ(b.shapeCounts.p1[One], 3);
    EXPECT_EQ(otherTotal, 0);
}

TEST(MakeUnmake, RandomGamesRestoreEveryFieldBitForBit) {
    for (int size : {6, 15, 20, 22}) {
        std::mt19937 rng(1234 + size);
        for (int game = 0; game < 6; ++game) {
            auto b = std::make_unique<Board>(size);
            const Snapshot empty(*b);
            std::vector<Move> squares = emptySquares(*b);
            std::shuffle(squares.begin(), squares.end(), rng);
            for (Move m : squares) {
                // The shapes come in when asked for, for every stone made since, or never.
                updateShapes(*b);
                const Snapshot before(*b);
                make(*b, m, b->sideToMove);
                if (rng() % 2) updateShapes(*b);
                ASSERT_EQ(checkBoard(*b), "") << "size " << size;
                unmake(*b);
                ASSERT_TRUE(Snapshot(*b) == before) << "size " << size;
                make(*b, m, b->sideToMove);
            }
            // A full board, then taken back stone by stone.
            while (!b->moveHistory.empty()) {
                unmake(*b);
                if (rng() % 3 == 0) updateShapes(*b);
                ASSERT_EQ(checkBoard(*b), "");
            }
            EXPECT_TRUE(Snapshot(*b) == empty);
        }
    }
}

// The tally update of one stone computed the long way, from ShapeTable lookups of the line
// codes before and after the stone, line by line in direction order: both players' kinds of the
// empty square go (each, when none of that kind is held, an open kind as its closed twin, or
// nothing), the mover's kind with the stone comes, and so do the opponent's kinds at the two
// neighbours (an open three there that was a closed three through the square counts as a
// three). NoShape is not counted.
ShapeCounts talliedByTheTable(Board& b, Move s) {
    const Player P = b.sideToMove, O = opponent(P);
    ShapeCounts counts = b.shapeCounts;
    auto take = [](uint8_t* c, int kind) {
        if (kind > Five) return;
        if (c[kind] > 0) --c[kind];
        else if (kind < Five && kind % 2 == 1 && c[kind ^ 1] > 0) --c[kind ^ 1];
    };
    auto add = [](uint8_t* c, int kind) {
        if (kind <= Five) ++c[kind];
    };
    uint8_t before[DirectionCount];
    for (int d = 0; d < DirectionCount; ++d) before[d] = ShapeTable[lineCodeAt(b, d, s.x, s.y)];
    make(b, s, P);
    for (int d = 0; d < DirectionCount; ++d) {
        take(counts.p1, kindOfPlayer1(before[d]));
        take(counts.p2, kindOfPlayer2(before[d]));
        add(counts.of(P), kindOf(ShapeTable[lineCodeAt(b, d, s.x, s.y)], P));
        const LinePlace place = linePlace(b, d, s.x, s.y);
        const LineWord word = lineWords(b, d)[place.word];
        for (int k : {-1, 1}) {
            const int kind = kindOf(ShapeTable[codeAt(word, place.position + k)], O);
            const bool wasThree = kindOf(before[d], O) == Three;
            add(counts.of(O), kind == OpenThree && wasThree ? static_cast<int>(Three) : kind);
        }
    }
    unmake(b);
    return counts;
}

TEST(Make, TalliesAsTheShapeTableSays) {
    for (int size : {6, 15, 22}) {
        std::mt19937 rng(77 + size);
        for (int game = 0; game < 4; ++game) {
            auto b = std::make_unique<Board>(size);
            std::vector<Move> squares = emptySquares(*b);
            std::shuffle(squares.begin(), squares.end(), rng);
            for (Move m : squares) {
                const ShapeCounts expected = talliedByTheTable(*b, m);
                make(*b, m, b->sideToMove);
                ASSERT_EQ(b->shapeCounts, expected)
                    << "size " << size << ", stone " << b->moveHistory.size();
            }
        }
    }
}

TEST(MakeUnmake, ShapesOfSeveralStonesComeInTogether) {
    // Stones made and taken back in any mix with updateShapes: the shapes always describe the
    // position of the stones brought in, and after an update the position on the board.
    for (int size : {6, 15, 22}) {
        std::mt19937 rng(5 + size);
        auto b = std::make_unique<Board>(size);
        for (int step = 0; step < 3000; ++step) {
            const std::vector<Move> empty = emptySquares(*b);
            const unsigned roll = rng() % 10;
            if (roll < 5 && !empty.empty()) make(*b, empty[rng() % empty.size()], b->sideToMove);
            else if (roll < 8 && !b->moveHistory.empty()) unmake(*b);
            else updateShapes(*b);
            ASSERT_EQ(checkBoard(*b), "") << "size " << size << ", step " << step;
        }
        updateShapes(*b);
        EXPECT_EQ(b->shapedStones, b->moveHistory.size());
        EXPECT_EQ(checkBoard(*b), "");
    }
}

TEST(MakeUnmake, CorrectionOfTheCurrentPositionSurvivesALaterMove) {
    auto b = boardFromRows(15, {"", "", "", "", "", "", "", ".....xo"});
    b->shapeCounts.p1[Four] = 7;
    b->countsHistory.back() = b->shapeCounts;
    make(*b, at(1, 1), b->sideToMove);
    unmake(*b);
    EXPECT_EQ(b->shapeCounts.p1[Four], 7);
    // The correction belongs to that position and goes with its own stone.
    unmake(*b);
    make(*b, at(6, 7), 2);
    EXPECT_NE(b->shapeCounts.p1[Four], 7);
}

TEST(Reset, EmptiesTheBoard) {
    auto b = boardFromRows(15, {"xox", ".o.", "x.."});
    reset(*b);
    EXPECT_TRUE(b->moveHistory.empty());
    ASSERT_EQ(b->countsHistory.size(), 1u);
    EXPECT_EQ(b->countsHistory[0], ShapeCounts{});
    EXPECT_EQ(b->shapeCounts, ShapeCounts{});
    EXPECT_EQ(b->hash, 0u);
    EXPECT_EQ(b->sideToMove, 1u);
    EXPECT_EQ(checkBoard(*b), "");
}

// Whole games replayed as the search plays them (the generators correcting tallies on the way)
// with stones taken back and played again at random: after every make and unmake no tally is
// below zero (checkBoard).
TEST(Tallies, NeverBelowZeroOverWholeGames) {
    std::mt19937 rng(2024);
    for (int game = 0; game < 1000; ++game) {
        const int size = game % 2 ? 20 : 15;
        auto b = std::make_unique<Board>(size);
        make(*b, Move{static_cast<uint8_t>(size / 2 + 5), static_cast<uint8_t>(size / 2 + 5)}, 1);
        while (!b->full() && b->shapeCounts.p1[Five] == 0 && b->shapeCounts.p2[Five] == 0) {
            MoveList moves;
            generateMoves(*b, moves);
            if (moves.empty()) break;
            const size_t pick =
                rng() % 4 == 0 ? rng() % moves.size() : rng() % std::min<size_t>(3, moves.size());
            make(*b, moves[pick].move, b->sideToMove);
            if (rng() % 8 == 0) {
                unmake(*b);
                ASSERT_EQ(checkBoard(*b), "") << "game " << game;
                make(*b, moves[pick].move, b->sideToMove);
            }
            ASSERT_EQ(checkBoard(*b), "") << "game " << game << ", stone " << b->stoneCount();
        }
        while (b->stoneCount() > 0) {
            unmake(*b);
            if (rng() % 4 == 0) {
                ASSERT_EQ(checkBoard(*b), "") << "game " << game;
            }
        }
        ASSERT_EQ(checkBoard(*b), "");
    }
}
