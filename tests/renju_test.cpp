// Renju: black's forbidden points, from small positions, against a slow judge of the rule, in
// the protocol and in the engine's own moves.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "board/board_check.h"
#include "board_fixture.h"
#include "engine_fixture.h"
#include "movegen/generate.h"
#include "protocol/fouls.h"
#include "protocol_driver.h"
#include "renju_judge.h"
#include "search/think.h"
#include "shapes/forbidden.h"
#include "shapes/rules.h"

using namespace quintet;

namespace {

using RenjuTest = testing::Test;

RenjuGrid gridOf(const Board& b) {
    RenjuGrid g(b.size);
    for (int x = 0; x < b.size; ++x)
        for (int y = 0; y < b.size; ++y) {
            const CellState c = b.squares[x + BorderWidth][y + BorderWidth];
            g.at(x, y) = c == Stone1 ? 1 : c == Stone2 ? 2 : 0;
        }
    return g;
}

// A renju position written as rows, black (x) to move: white gets stones of its own three apart
// along the last row when black has more.
std::unique_ptr<Board> renjuBoard(std::vector<std::string> rows) {
    rows.resize(15);
    int blacks = 0, whites = 0;
    for (const std::string& r : rows) {
        blacks += static_cast<int>(std::count(r.begin(), r.end(), 'x'));
        whites += static_cast<int>(std::count(r.begin(), r.end(), 'o'));
    }
    for (int row = 14; row > 11 && whites < blacks; --row) {
        rows[static_cast<size_t>(row)].resize(15, '.');
        for (int x = row % 2; x < 15 && whites < blacks; x += 3, ++whites)
            rows[static_cast<size_t>(row)][static_cast<size_t>(x)] = 'o';
    }
    auto b = boardFromRows(15, rows, Rule::Renju);
    updateShapes(*b);
    return b;
}

std::string names(const std::vector<Move>& squares) {
    std::string text;
    for (Move m : squares)
        text += (text.empty() ? "" : " ") + std::to_string(m.x - 5) + "," + std::to_string(m.y - 5);
    return text;
}

}  // namespace

// Small positions, black to move: the squares forbidden to black, as x,y, and the shape that
// forbids the last (the last rows hold white's stones, which make nothing).
TEST_F(RenjuTest, ForbiddenPointsOfSmallPositions) {
    const struct {
        const char* name;
        std::vector<std::string> rows;
        const char* forbidden;
        Foul foul;
    } cases[] = {
        {"an overline", {"", "", "", "", "..xxx.xx"}, "5,4", Foul::Overline},
        {"a five is no overline", {"", "", "", "", "..xxx.x.o"}, "", Foul::None},
        {"a double four",
         {"", "", "", "", ".......xxx", "..........x", "..........x", "..........x"},
         "10,4",
         Foul::DoubleFour},
        {"two fours on one line", {"", "", "", "", "..x.x.x.x"}, "5,4", Foul::DoubleFour},
        {"a double three",
         {"", "", "", "", "", "", ".......x", "......x.x", ".......x"},
         "7,7",
         Foul::DoubleThree},
        {"an overline that is a four too",
         {"", "", "", "", ".xxx.xx", "....x", "....x", "....x"},
         "3,6 4,4",
         Foul::Overline},
        {"a five overrides a double three",
         {"", "", ".......x", ".......x", ".......x", ".....x.x", "......x", ".....x.."},
         "",
         Foul::None},
        {"a three against the edge is no three", {"xx", "", "x", "x"}, "", Foul::None},
        {"a three whose straight four would be a six",
         {"", "", "", "", "", "", ".......x", "..x..x....x", ".......x"},
         "",
         Foul::None},
    };
    for (const auto& c : cases) {
        auto b = renjuBoard(c.rows);
        const std::vector<Move> squares = forbiddenSquares(*b);
        EXPECT_EQ(names(squares), c.forbidden) << c.name;
        RenjuGrid g = gridOf(*b);
        for (Move m : squares) EXPECT_TRUE(g.forbidden(m.x - 5, m.y - 5)) << c.name;
        if (!squares.empty()) {
            EXPECT_EQ(foulOf(*b, squares.back()), c.foul) << c.name;
        }
        EXPECT_EQ(foulOf(*b, at(0, 14)), Foul::None) << c.name << ": an allowed square";
    }
}

// The forbidden points of a position given as text, as the page asks for them: each with its
// shape, whoever is to move; a text that is no position is refused with the reason.
TEST_F(RenjuTest, FoulsOfAPositionGivenAsText) {
    // Black's 7,7 8,8 6,8 7,9 make the double three at 7,8; white's stones are far off.
    EXPECT_EQ(foulsOfPosition("15 7,7 0,0 8,8 0,2 6,8 0,4 7,9 0,6"), "7,8,double-three");
    EXPECT_EQ(foulsOfPosition("15 7,7 0,0 8,8 0,2 6,8 0,4 7,9"), "7,8,double-three")
        << "white to move";
    EXPECT_EQ(foulsOfPosition("  6   "), "");
    EXPECT_EQ(foulsOfPosition("15 2,4 0,0 3,4 0,2 4,4 0,4 6,4 0,6 7,4 0,8"), "5,4,overline");
    const struct {
        const char* text;
        const char* answer;
    } refused[] = {
        {"", "ERROR the board size is not one from 6 to 22"},
        {"23 1,1", "ERROR the board size is not one from 6 to 22"},
        {"15 7,7 7,7", "ERROR the move 7,7 is on a stone"},
        {"15 7,15", "ERROR the move 7,15 is not a square of the board"},
        {"15 7,-1", "ERROR the move 7,-1 is not a square of the board"},
        {"15 7", "ERROR the move 7 is not a square of the board"},
        {"15 7,7x", "ERROR the move 7,7x is not a square of the board"},
    };
    for (const auto& r : refused) EXPECT_EQ(foulsOfPosition(r.text), r.answer) << r.text;
}

// The engine's test against the judge on random positions, the shapes' shortcut included: the
// same verdict for black on every empty square.
TEST_F(RenjuTest, TheTestAgreesWithTheJudge) {
    std::mt19937 rng(2026);
    int forbidden = 0;
    for (int position = 0; position < 400; ++position) {
        const int size = position % 2 ? 15 : 9;
        Board b(size, Rule::Renju);
        const int stones = 8 + static_cast<int>(rng() % (size * size / 3));
        for (int i = 0; i < stones; ++i) {
            // Black's stones near the middle, so that its shapes cross; white's anywhere.
            const int spread = b.sideToMove == 1 ? 3 + size / 4 : size;
            const int cx = size / 2 + static_cast<int>(rng() % (2 * spread + 1)) - spread;
            const int cy = size / 2 + static_cast<int>(rng() % (2 * spread + 1)) - spread;
            const Move m = at(std::clamp(cx, 0, size - 1), std::clamp(cy, 0, size - 1));
            if (b.squares[m.x][m.y] == Empty) make(b, m, b.sideToMove);
        }
        updateShapes(b);
        RenjuGrid g = gridOf(b), judge = gridOf(b);
        judge.readAsTheJudge(true);
        for (int x = 0; x < size; ++x)
            for (int y = 0; y < size; ++y) {
                if (g.get(x, y) != 0) continue;
                const bool byRules = g.forbidden(x, y), byJudge = judge.forbidden(x, y);
                ASSERT_EQ(forbiddenByReading(b, at(x, y), FoulReading::Rules), byRules)
                    << "position " << position << " square " << x << "," << y;
                ASSERT_EQ(forbiddenByReading(b, at(x, y), FoulReading::Judge), byJudge)
                    << "position " << position << " square " << x << "," << y;
                ASSERT_EQ(forbiddenForBlack(b, at(x, y)), byRules || byJudge)
                    << "position " << position << " square " << x << "," << y;
                ASSERT_EQ(foulOf(b, at(x, y)) != Foul::None, byRules)
                    << "position " << position << " square " << x << "," << y;
                forbidden += byRules;
            }
    }
    EXPECT_GT(forbidden, 100) << "the positions hold forbidden points";
}

// The tournament judge's reading forbids black's 6,10 here, which the rules allow: one stone
// deeper, the judge counts no three whose straight-four stone also makes five, so a stone the
// rules forbid there is allowed to it, and a three of 6,10 that needs that stone is real to the
// judge alone. Black keeps away from the square, and yxshowforbid, which names the rules'
// points, leaves it out. (Found among random positions by the two readings of the slow judge.)
TEST_F(RenjuTest, BlackKeepsAwayFromTheJudgesFoulsToo) {
    const std::vector<std::string> rows = {".........o.....", "..........o....", "...............",
                                           "...............", "..o.....x......", ".....o...x...o.",
                                           ".....x.....x...", "...x.x.xo..x...", ".......x..oo.o.",
                                           "......x..x.....", ".......xx......", "......xx.......",
                                           "....o.......o..", ".............o.", "....o.o........"};
    auto b = renjuBoard(rows);
    const Move square = at(6, 10);
    RenjuGrid judge = gridOf(*b);
    judge.readAsTheJudge(true);
    ASSERT_TRUE(judge.forbidden(6, 10));
    ASSERT_FALSE(gridOf(*b).forbidden(6, 10));
    EXPECT_TRUE(forbiddenByReading(*b, square, FoulReading::Judge));
    EXPECT_FALSE(forbiddenByReading(*b, square, FoulReading::Rules));
    EXPECT_TRUE(forbiddenForBlack(*b, square));
    const std::vector<Move> ruled = forbiddenSquares(*b);
    EXPECT_EQ(std::find(ruled.begin(), ruled.end(), square), ruled.end());
    MoveList moves;
    generateRootMoves(*b, moves);
    ASSERT_FALSE(moves.empty());
    for (const ScoredMove& m : moves) EXPECT_FALSE(m.move == square);
}

// yxshowforbid names the same points, two digits for x and two for y; none outside renju.
TEST_F(RenjuTest, YxshowforbidNamesThem) {
    ProtocolSession session;
    EXPECT_EQ(replyLines(session,
                         "START 15\nINFO rule 4\nyxboard\n7,6,1\n0,0,2\n7,8,1\n0,2,2\n"
                         "6,7,1\n0,4,2\n8,7,1\n0,6,2\n12,4,1\n14,14,2\ndone\nyxshowforbid\n"),
              (std::vector<std::string>{"OK", "FORBID 0707."}));
    EXPECT_EQ(replyLines(session, "INFO rule 2\nyxshowforbid\n"),
              std::vector<std::string>{"FORBID 0707."})
        << "rule 2 is renju too";
    EXPECT_EQ(replyLines(session, "INFO rule 1\nyxshowforbid\n"),
              std::vector<std::string>{"FORBID ."});
    EXPECT_EQ(replyLines(session, "INFO rule 4\nRESTART\nyxshowforbid\n"),
              (std::vector<std::string>{"OK", "FORBID ."}));
}

// Black never plays a forbidden point: here the one square that makes black's double three
// (and would win for a freestyle player) and the block of white's four that is forbidden.
TEST_F(RenjuTest, BlackNeverPlaysAForbiddenPoint) {
    auto engine = testEngine(1000, 4);
    // Black's double three at 7,7 would be its best move.
    auto b = renjuBoard({"", "", "", "", "", "", ".......x", "......x.x", ".......x"});
    ASSERT_FALSE(forbiddenSquares(*b).empty());
    const SearchResult r = think(*engine, *b);
    EXPECT_FALSE(r.move == at(7, 7));
    EXPECT_FALSE(forbiddenForBlack(*b, r.move));

    // White's four along row 2 can only be blocked at 5,2, where black would make a double
    // three (column 5 and the diagonal through 4,1): black has lost, says so, and still plays a
    // square it may play.
    auto lost = renjuBoard({"", "....xx", "xoooo.", ".....xx", "", "", "", "", "", "", "", "", "",
                            "", "..............o"});
    ASSERT_EQ(names(forbiddenSquares(*lost)), "5,2");
    engine = testEngine(1000, 4);
    const SearchResult r2 = think(*engine, *lost);
    ASSERT_FALSE(r2.move == NoMove);
    EXPECT_FALSE(r2.move == at(5, 2));
    EXPECT_FALSE(forbiddenForBlack(*lost, r2.move)) << r2.move.x - 5 << "," << r2.move.y - 5;
    EXPECT_EQ(r2.score, LossScore);
}
