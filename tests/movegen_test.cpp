#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "board/board.h"
#include "board_fixture.h"
#include "movegen/candidates.h"
#include "movegen/generate.h"
#include "positions.h"

using namespace quintet;

namespace {

using Square = std::pair<int, int>;  // protocol x, y

std::vector<Square> squaresOf(const MoveList& list) {
    std::vector<Square> squares;
    for (const ScoredMove& m : list) squares.emplace_back(m.move.x - 5, m.move.y - 5);
    return squares;
}

std::vector<Move> squaresIn(const Board& b, const CandidateSet& set) {
    std::vector<Move> squares;
    forEachSquare(b, set, [&](const SquareShapes&, Move m) { squares.push_back(m); });
    return squares;
}

std::set<Square> candidateSquares(const Board& b, const CandidateSet& set) {
    std::set<Square> squares;
    for (Move m : squaresIn(b, set)) squares.emplace(m.x - 5, m.y - 5);
    return squares;
}

MoveList generate(Board& b) {
    MoveList list;
    generateMoves(b, list);
    return list;
}

bool sortedByScore(const MoveList& list) {
    return std::is_sorted(list.begin(), list.end(), [](const ScoredMove& a, const ScoredMove& b) {
        return a.score > b.score;
    });
}

}  // namespace

TEST(GenerateMoves, FiveSquareComesFirstInScanOrder) {
    const struct {
        const std::vector<std::string>* rows;
        Square expected;
    } cases[] = {{&OwnOpenFour, {2, 7}}, {&OwnVerticalOpenFour, {3, 1}}};
    for (const auto& c : cases) {
        auto b = boardFromRows(15, *c.rows);
        ASSERT_NE(b->shapeCounts.p1[OpenFour] | b->shapeCounts.p1[Four], 0);
        const MoveList list = generate(*b);
        EXPECT_EQ(squaresOf(list), std::vector<Square>{c.expected});
        EXPECT_GE(list[0].score, 10000);
    }
}

TEST(GenerateMoves, BlocksTheOpponentsFive) {
    auto b = boardFromRows(15, OpponentFour);
    ASSERT_NE(b->shapeCounts.p2[Four], 0);
    const MoveList list = generate(*b);
    EXPECT_EQ(squaresOf(list), (std::vector<Square>{{7, 7}}));
    EXPECT_GE(list[0].score, 5000);
}

TEST(GenerateMoves, OwnOpenThreeBecomesAnOpenFour) {
    auto b = boardFromRows(15, OwnOpenThree);
    ASSERT_NE(b->shapeCounts.p1[OpenThree], 0);
    EXPECT_EQ(squaresOf(generate(*b)), (std::vector<Square>{{4, 7}}));
}

TEST(GenerateMoves, AnswersToTheOpponentsOpenThree) {
    const struct {
        const char* name;
        const std::vector<std::string>* rows;
        std::vector<Square> expected;
    } cases[] = {
        // The two open-four squares; a stone beyond either leaves the other one open.
        {"straight three", &OpponentOpenThree, {{4, 7}, {8, 7}}},
        // The open-four square, and the squares on the three's line inside its window.
        {"split three", &OpponentSplitThree, {{4, 7}, {7, 7}, {9, 7}}},
        // The mover's fours at (3, 12) and at (4, 12), two squares past its three, gain a tempo
        // and are listed too.
        {"split three and own three",
         &OpponentSplitThreeAndOwnThree,
         {{3, 12}, {4, 7}, {4, 12}, {7, 7}, {9, 7}}},
        // A three closed at one end: its one open-four square, the square before the three, and
        // the far end two squares past it, which no other stone makes a candidate.
        {"three closed at one end", &OpponentThreeClosedAtOneEnd, {{4, 7}, {8, 7}, {9, 7}}},
    };
    for (const auto& c : cases) {
        auto b = boardFromRows(15, *c.rows);
        ASSERT_NE(b->shapeCounts.p2[OpenThree], 0) << c.name;
        ASSERT_EQ(b->shapeCounts.p1[OpenThree], 0) << c.name;
        const MoveList list = generate(*b);
        std::vector<Square> squares = squaresOf(list);
        std::sort(squares.begin(), squares.end());
        EXPECT_EQ(squares, c.expected) << c.name;
        EXPECT_TRUE(sortedByScore(list)) << c.name;
    }
}

TEST(GenerateMoves, QuietPositionListsEveryCandidate) {
    auto b = boardFromRows(15, Quiet);
    const MoveList list = generate(*b);
    const std::set<Square> candidates = candidateSquares(*b, interiorCandidates(*b));
    std::vector<Square> squares = squaresOf(list);
    EXPECT_EQ(std::set<Square>(squares.begin(), squares.end()), candidates);
    EXPECT_EQ(squares.size(), candidates.size());
    EXPECT_TRUE(sortedByScore(list));
}

TEST(GenerateMoves, NoCandidatesGiveAnEmptyList) {
    Board empty(15);
    EXPECT_TRUE(generate(empty).empty());
    // Tallies that claim a four of the mover's and an open three of the opponent's on a board
    // with no candidate square: nothing bears them out, so they go, and nothing is listed.
    Board claimed(15);
    claimed.shapeCounts.p1[Four] = 1;
    claimed.shapeCounts.p2[OpenThree] = 1;
    claimed.countsHistory.back() = claimed.shapeCounts;
    EXPECT_TRUE(generate(claimed).empty());
    EXPECT_EQ(claimed.shapeCounts.p1[Four], 0);
    EXPECT_EQ(claimed.shapeCounts.p2[OpenThree], 0);
    EXPECT_EQ(claimed.countsHistory.back(), claimed.shapeCounts);
}

TEST(GenerateMoves, StaleCountsAreClearedAndTheRulesGoOn) {
    const struct {
        const char* name;
        Player player;
        ShapeKind kind;
        std::vector<ShapeKind> cleared;
    } cases[] = {
        {"own four without a five square", 1, Four, {Four, OpenFour}},
        {"own open four without a five square", 1, OpenFour, {Four, OpenFour}},
        {"opponent four without a five square", 2, Four, {Four, OpenFour}},
        {"own open three without an open four square", 1, OpenThree, {OpenThree}},
        {"opponent open three without an open four square", 2, OpenThree, {OpenThree}},
    };
    for (const auto& c : cases) {
        auto b = boardFromRows(15, Quiet);
        const size_t everything = generate(*b).size();
        b->shapeCounts.of(c.player)[c.kind] = 3;
        b->shapeCounts.of(c.player)[OpenFour] = c.kind == OpenThree ? 0 : 2;
        b->countsHistory.back() = b->shapeCounts;
        // The corrections leave the quiet position's full list.
        EXPECT_EQ(generate(*b).size(), everything) << c.name;
        for (ShapeKind k : c.cleared) {
            EXPECT_EQ(b->shapeCounts.of(c.player)[k], 0) << c.name << " " << int(k);
            EXPECT_EQ(b->countsHistory.back().of(c.player)[k], 0) << c.name << " " << int(k);
        }
    }
}

// An open four of the opponent's is looked for like a four: without a square that completes
// it, the tally goes and every candidate is listed.
TEST(GenerateMoves, OpponentsOpenFourCountWithoutAFiveSquareIsCleared) {
    auto b = boardFromRows(15, Quiet);
    const size_t everything = generate(*b).size();
    b->shapeCounts.p2[OpenFour] = 1;
    EXPECT_EQ(generate(*b).size(), everything);
    EXPECT_EQ(b->shapeCounts.p2[OpenFour], 0);
}

TEST(StaleCountCheck, CorrectionLivesAsLongAsItsPosition) {
    auto b = boardFromRows(15, Quiet);  // player 1 to move
    b->shapeCounts.p1[Four] = 3;
    b->countsHistory.back() = b->shapeCounts;

    // A correction made in a child position dies with the child's own stone.
    make(*b, at(2, 2), 1);
    ASSERT_EQ(b->shapeCounts.p1[Four], 3);
    generate(*b);  // player 2 to move: the opponent's four has no five square
    EXPECT_EQ(b->shapeCounts.p1[Four], 0);
    unmake(*b);
    EXPECT_EQ(b->shapeCounts.p1[Four], 3);

    // A correction of the current position survives a later make and unmake.
    generate(*b);
    EXPECT_EQ(b->shapeCounts.p1[Four], 0);
    make(*b, at(2, 2), 1);
    unmake(*b);
    EXPECT_EQ(b->shapeCounts.p1[Four], 0);
}

TEST(CandidateScore, OwnShapesInFullOpponentsHalf) {
    // Player 1 would form OpenThree and Two on two lines, player 2 Four on one.
    auto line = [](int kind1, int kind2) { return static_cast<uint16_t>(kind1 | (kind2 << 4)); };
    const SquareShapes s{{line(OpenThree, Four), line(Two, NoShape), line(NoShape, NoShape),
                          line(NoShape, NoShape)}};
    EXPECT_EQ(candidateScore(s, 1), 64 + 4 + 64 / 2);
    EXPECT_EQ(candidateScore(s, 2), 64 + (64 + 4) / 2);
    EXPECT_TRUE(forms<1>(s, OpenThree));
    EXPECT_TRUE(forms<2>(s, Four));
    EXPECT_FALSE(forms<1>(s, Four));
    EXPECT_FALSE(forms<2>(s, Two));
}

TEST(InteriorCandidates, EmptySquaresWithProximityTwoInScanOrder) {
    // The candidates come from bits that make and unmake keep; they must give what the squares and
    // the proximity counts say, in x-then-y order, through a game and its taking back.
    auto expected = [](const Board& b) {
        auto stone = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < BoardArraySize && y < BoardArraySize &&
                   (b.squares[x][y] == Stone1 || b.squares[x][y] == Stone2);
        };
        std::vector<Move> squares;
        for (int x = b.margin; x < b.limit; ++x)
            for (int y = b.margin; y < b.limit; ++y) {
                if (b.squares[x][y] != Empty) continue;
                int proximity = 0;
                for (int d = 0; d < DirectionCount; ++d)
                    for (int sign : {-1, 1}) {
                        const int dx = sign * DirectionDx[d], dy = sign * DirectionDy[d];
                        proximity += 2 * stone(x + dx, y + dy) + stone(x + 2 * dx, y + 2 * dy);
                    }
                if (proximity >= 2)
                    squares.push_back(Move{static_cast<uint8_t>(x), static_cast<uint8_t>(y)});
            }
        return squares;
    };
    for (int size : {6, 15, 22}) {
        auto b = std::make_unique<Board>(size);
        std::mt19937 rng(size);
        for (int stones = 0; stones < size * size / 2; ++stones) {
            ASSERT_EQ(squaresIn(*b, interiorCandidates(*b)), expected(*b))
                << "size " << size << ", " << stones;
            std::vector<Move> empty;
            for (int x = b->margin; x < b->limit; ++x)
                for (int y = b->margin; y < b->limit; ++y)
                    if (b->squares[x][y] == Empty)
                        empty.push_back(Move{static_cast<uint8_t>(x), static_cast<uint8_t>(y)});
            make(*b, empty[rng() % empty.size()], b->sideToMove);
        }
        while (!b->moveHistory.empty()) {
            unmake(*b);
            ASSERT_EQ(squaresIn(*b, interiorCandidates(*b)), expected(*b)) << "size " << size;
        }
    }
}

TEST(RootCandidates, ReachOfOwnAndOpponentStones) {
    {
        auto b = boardFromRows(15, {"", "", "", "", "", "", "", ".......x"});  // player 2 to move
        std::set<Square> expected;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (dx || dy) expected.emplace(7 + dx, 7 + dy);
        EXPECT_EQ(candidateSquares(*b, rootCandidates(*b)), expected);
    }
    {
        auto b = boardFromRows(15, {"", "", "", "", "", "", "", ".......x"});
        b->sideToMove = 1;  // the lone stone is the mover's own
        std::set<Square> expected;
        for (int k = 1; k <= 2; ++k)
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if (dx || dy) expected.emplace(7 + k * dx, 7 + k * dy);
        EXPECT_EQ(candidateSquares(*b, rootCandidates(*b)), expected);
    }
}

TEST(RootCandidates, FartherThanTheInteriorScan) {
    // x to move. (8, 7) is three from x and two from o: 1 + 1 at the root, proximity 1 inside.
    // (9, 7) is next to o: a candidate in both scans.
    auto b = boardFromRows(15, {"", "", "", "", "", "", "", ".....x....o"});
    const std::set<Square> root = candidateSquares(*b, rootCandidates(*b));
    const std::set<Square> interior = candidateSquares(*b, interiorCandidates(*b));
    EXPECT_TRUE(root.count({8, 7}));
    EXPECT_FALSE(interior.count({8, 7}));
    EXPECT_TRUE(root.count({9, 7}));
    EXPECT_TRUE(interior.count({9, 7}));
    for (const Square& s : interior) EXPECT_TRUE(root.count(s)) << s.first << "," << s.second;
}

TEST(RootCandidates, ForcingRulesApplyAtTheRoot) {
    auto b = boardFromRows(15, OwnOpenFour);
    MoveList list;
    generateRootMoves(*b, list);
    EXPECT_EQ(squaresOf(list), (std::vector<Square>{{2, 7}}));

    auto quiet = boardFromRows(15, Quiet);
    generateRootMoves(*quiet, list = {});
    EXPECT_EQ(list.size(), squaresIn(*quiet, rootCandidates(*quiet)).size());
    EXPECT_TRUE(sortedByScore(list));
}
