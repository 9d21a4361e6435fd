// The rules besides freestyle: what INFO rule selects, what wins under each, and the engine
// playing by them.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "board/board_check.h"
#include "board_fixture.h"
#include "engine_fixture.h"
#include "movegen/candidates.h"
#include "movegen/generate.h"
#include "protocol/command_loop.h"
#include "protocol_driver.h"
#include "search/node_search.h"
#include "search/think.h"
#include "shapes/rules.h"
#include "shapes/shape_table.h"
#include "threats/threat_moves.h"
#include "threats/threat_search.h"

using namespace quintet;

namespace {

using RuleTest = testing::Test;

// A board under a rule, written as rows of text (see boardFromRows), with x to move: the side
// with fewer stones gets stones of its own three apart along the last rows, away from the rows
// that matter.
std::unique_ptr<Board> ruleBoard(Rule rule, int size, std::vector<std::string> rows) {
    rows.resize(static_cast<size_t>(size));
    auto count = [&](char c) {
        int n = 0;
        for (const std::string& r : rows) n += static_cast<int>(std::count(r.begin(), r.end(), c));
        return n;
    };
    for (int row = size - 1; row > size - 5 && count('x') != count('o'); --row) {
        std::string& r = rows[static_cast<size_t>(row)];
        r.resize(static_cast<size_t>(size), '.');
        const char fewer = count('x') < count('o') ? 'x' : 'o';
        for (int x = row % 2; x < size && count('x') != count('o'); x += 3)
            if (r[static_cast<size_t>(x)] == '.') r[static_cast<size_t>(x)] = fewer;
    }
    return boardFromRows(size, rows, rule);
}

// The slow judge: whether a stone of the player on the empty square s makes a winning run under
// the rule, read square by square along the four lines. The run through s is counted in each
// direction; its ends are blocked where the opponent's stone stands (the edge is no block).
bool winsByTheRule(const Board& b, Move s, Player player, Rule rule) {
    for (int d = 0; d < DirectionCount; ++d) {
        int length = 1;
        bool blocked[2] = {false, false};
        for (int side = 0; side < 2; ++side) {
            const int dx = side ? -DirectionDx[d] : DirectionDx[d];
            const int dy = side ? -DirectionDy[d] : DirectionDy[d];
            int x = s.x + dx, y = s.y + dy;
            while (b.inPlayingArea(x, y) && b.squares[x][y] == player) {
                ++length;
                x += dx;
                y += dy;
            }
            blocked[side] = b.inPlayingArea(x, y) && b.squares[x][y] == opponent(player);
        }
        if (runWins(rule, player, length, blocked[0] && blocked[1])) return true;
    }
    return false;
}

bool formsFive(const Board& b, Move s, Player player) {
    return player == 1 ? forms<1>(b.shapes[s.x][s.y], Five) : forms<2>(b.shapes[s.x][s.y], Five);
}

const Rule AllRules[] = {Rule::Freestyle, Rule::Standard, Rule::Caro, Rule::CaroExact, Rule::Renju};

std::string ruleName(Rule rule) {
    const char* names[] = {"freestyle", "standard", "caro", "caro exactly five", "renju"};
    return names[static_cast<int>(rule)];
}

}  // namespace

TEST(Rules, TheInfoValueIsABitSet) {
    const struct {
        int32_t value;
        Rule rule;
    } cases[] = {
        {0, Rule::Freestyle},
        {1, Rule::Standard},
        {2, Rule::Renju},
        {4, Rule::Renju},
        {5, Rule::Renju},
        {6, Rule::Renju},
        {8, Rule::Caro},
        {9, Rule::CaroExact},
        {12, Rule::Renju},
        {16, Rule::Freestyle},
        {-1, Rule::Freestyle},
        // the continuous-game bit beside another rule's: that rule
        {3, Rule::Standard},
        {7, Rule::Renju},
        {10, Rule::Caro},
        {11, Rule::CaroExact},
    };
    for (const auto& c : cases) EXPECT_EQ(ruleFromInfo(c.value), c.rule) << c.value;
}

TEST(Rules, WhatARunWins) {
    // length, both ends blocked: freestyle, standard, caro, caro exactly five, renju black, white
    const struct {
        int length;
        bool blocked;
        bool wins[6];
    } cases[] = {
        {4, false, {false, false, false, false, false, false}},
        {5, false, {true, true, true, true, true, true}},
        {5, true, {true, true, false, false, true, true}},
        {6, false, {true, false, true, false, false, true}},
        {6, true, {true, false, true, false, false, true}},
        {9, false, {true, false, true, false, false, true}},
    };
    for (const auto& c : cases) {
        const bool got[6] = {runWins(Rule::Freestyle, 1, c.length, c.blocked),
                             runWins(Rule::Standard, 1, c.length, c.blocked),
                             runWins(Rule::Caro, 1, c.length, c.blocked),
                             runWins(Rule::CaroExact, 1, c.length, c.blocked),
                             runWins(Rule::Renju, 1, c.length, c.blocked),
                             runWins(Rule::Renju, 2, c.length, c.blocked)};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(got[i], c.wins[i]) << c.length << " " << i;
    }
}

// Under freestyle the rule classification is the stored rule of the window kinds, whatever
// stops a window: the rule tables are built the same way with another test of a winning run.
TEST(Rules, TheFreestyleTestClassifiesAsTheWindowRule) {
    for (int w = 1; w < WindowKindTableSize; ++w)
        for (WindowEnd first : {WindowEnd::Open, WindowEnd::Blocked, WindowEnd::Edge})
            for (WindowEnd last : {WindowEnd::Open, WindowEnd::Blocked, WindowEnd::Edge})
                ASSERT_EQ(windowKindUnderRule(w, first, last, Rule::Freestyle, 1),
                          windowKindByRule(w))
                    << w;
}

// The board's shapes against the slow judge: on random positions (stones of both players,
// closed squares, the edges), a square's shape says Five for a player exactly where the judge
// finds the rule's winning run.
TEST_F(RuleTest, AFiveIsWhereTheJudgeFindsOne) {
    std::mt19937 rng(99);
    for (Rule rule : AllRules) {
        int fives = 0;
        for (int position = 0; position < 150; ++position) {
            const int size = position % 3 == 0 ? 7 : position % 3 == 1 ? 15 : 20;
            Board b(size, rule);
            std::vector<Move> closed;
            for (int x = 0; x < size; ++x)
                for (int y = 0; y < size; ++y)
                    if (rng() % 40 == 0) closed.push_back(at(x, y));
            setBlockedSquares(b, closed);
            const int stones = static_cast<int>(rng() % (size * size / 2));
            for (int i = 0; i < stones; ++i) {
                const Move m = at(static_cast<int>(rng() % size), static_cast<int>(rng() % size));
                if (b.squares[m.x][m.y] == Empty) make(b, m, b.sideToMove);
            }
            updateShapes(b);
            for (int x = 0; x < size; ++x)
                for (int y = 0; y < size; ++y) {
                    const Move s = at(x, y);
                    if (b.squares[s.x][s.y] != Empty) continue;
                    for (Player p : {Player{1}, Player{2}}) {
                        const bool judged = winsByTheRule(b, s, p, rule);
                        ASSERT_EQ(formsFive(b, s, p), judged)
                            << ruleName(rule) << " " << x << "," << y << " player " << int(p);
                        fives += judged;
                    }
                }
        }
        EXPECT_GT(fives, 100) << ruleName(rule);
    }
}

// Small boards, row 4 of a 15 x 15 board: whether x makes a winning five on the square, by rule.
TEST_F(RuleTest, FivesByRule) {
    const struct {
        const char* name;
        const char* row;
        int x;
        bool freestyle, standard, caro, caroExact;
    } cases[] = {
        {"a six", "o.xxxx.x.o", 6, true, false, true, false},
        {"a five beside a stone past a gap", "o.x.xxxx..o", 8, true, true, true, true},
        {"a five blocked at both ends", "oxxxx.o", 5, true, true, false, false},
        {"a five blocked at one end", "oxxxx..", 5, true, true, true, true},
        {"a five at the edge, blocked at the other end", "xxxx.o", 4, true, true, true, true},
        {"a seven", "xxx.xxx.o", 3, true, false, true, false},
    };
    for (const auto& c : cases) {
        const bool expected[4] = {c.freestyle, c.standard, c.caro, c.caroExact};
        const Rule rules[4] = {Rule::Freestyle, Rule::Standard, Rule::Caro, Rule::CaroExact};
        std::vector<std::string> rows(15);
        rows[4] = c.row;
        for (int i = 0; i < 4; ++i) {
            auto b = ruleBoard(rules[i], 15, rows);
            updateShapes(*b);
            EXPECT_EQ(formsFive(*b, at(c.x, 4), 1), expected[i])
                << c.name << " under " << ruleName(rules[i]);
            EXPECT_EQ(checkBoard(*b), "") << c.name;
        }
    }
}

// A four whose completion would make six is no four under exactly five, and an open four one of
// whose ends makes six is a plain four: the kind x's shape has around an empty square of the
// row (whose window sees the whole shape).
TEST_F(RuleTest, FoursByRule) {
    const struct {
        const char* name;
        const char* row;
        int x;
        ShapeKind freestyle, standard;
    } cases[] = {
        {"an open four with a six at one end", "..x.xxxx...", 3, OpenFour, Four},
        {"a four whose five is a six", "o.xxx.xx.o", 5, Four, NoShape},
    };
    for (const auto& c : cases) {
        std::vector<std::string> rows(15);
        rows[4] = c.row;
        for (Rule rule : {Rule::Freestyle, Rule::Standard}) {
            auto b = ruleBoard(rule, 15, rows);
            updateShapes(*b);
            const int around = (b->shapes[at(c.x, 4).x][at(c.x, 4).y].line[Horizontal] >> 8) & 0x0F;
            const ShapeKind expected = rule == Rule::Freestyle ? c.freestyle : c.standard;
            if (expected == NoShape) {
                EXPECT_TRUE(around != Four && around != OpenFour && around != Five)
                    << c.name << ": " << around;
            } else {
                EXPECT_EQ(around, expected) << c.name << " under " << ruleName(rule);
            }
        }
    }
}

// The engine under a rule: o's four whose five would be a six (or blocked at both ends, in
// caro) is no threat, so x, with an open three of its own, makes an open four instead of
// blocking; a real four it blocks.
TEST_F(RuleTest, TheEngineBlocksOnlyTheRulesFours) {
    // Row 7: o's stones at 3, 5, 6, 7, 8 and x at 9, so 4 is o's only five square (5 + the
    // stone at 3: a six). Row 2: x's open three. Caro: o's four 4..7 with x at 3 and 8, so 9's
    // five... is taken by x.
    const std::vector<std::string> sixThreat = {"", "", "...xxx", "", "", "", "", "...o.oooox"};
    const std::vector<std::string> blockedFive = {"", "", "...xxx", "", "", "", "", "..xoooo.x"};
    const struct {
        const char* name;
        Rule rule;
        const std::vector<std::string>* rows;
        bool mustBlock;
        Move block;
    } cases[] = {
        {"a four of a six, freestyle", Rule::Freestyle, &sixThreat, true, at(4, 7)},
        {"a four of a six, standard", Rule::Standard, &sixThreat, false, at(4, 7)},
        {"a four of a six, caro exactly five", Rule::CaroExact, &sixThreat, false, at(4, 7)},
        {"a four of a six, caro", Rule::Caro, &sixThreat, true, at(4, 7)},
        {"a five blocked at both ends, freestyle", Rule::Freestyle, &blockedFive, true, at(7, 7)},
        {"a five blocked at both ends, caro", Rule::Caro, &blockedFive, false, at(7, 7)},
    };
    for (const auto& c : cases) {
        auto b = ruleBoard(c.rule, 15, *c.rows);
        ASSERT_EQ(b->sideToMove, 1) << c.name;
        auto engine = testEngine(5000, 4);
        const SearchResult r = think(*engine, *b);
        if (c.mustBlock) {
            EXPECT_TRUE(r.move == c.block) << c.name;
        } else {
            EXPECT_FALSE(r.move == c.block) << c.name;
            EXPECT_EQ(r.score, WinScore) << c.name << ": x's open four wins";
        }
    }
}

// A win by the rule is found and a freestyle-only one refused: x's four whose completion makes
// six, and x's open four with a six at one end (a plain four under exactly five).
TEST_F(RuleTest, DecidedGamesAndThreatWinsFollowTheRule) {
    // x to move: its only five square on row 5 (x at 3..6, 8; square 7 empty and 2 blocked)
    // makes a seven.
    const std::vector<std::string> sevenOnly = {"", "", "", "", "", "..oxxxx.x"};
    for (Rule rule : AllRules) {
        auto b = ruleBoard(rule, 15, sevenOnly);
        auto engine = testEngine();
        SearchContext& ctx = requestContext(*engine);
        const bool longRunWins = runWins(rule, 1, 7, false);
        EXPECT_EQ(threatSearch(ctx, *b), longRunWins) << ruleName(rule);
    }
    // o (the last mover) has .oooo.o on row 6: an open four under freestyle, a plain four under
    // exactly five; x to move cannot win.
    const std::vector<std::string> openFourOfASix = {"", "", "", "", "", "", ".oooo.o"};
    for (Rule rule : {Rule::Freestyle, Rule::Standard, Rule::CaroExact}) {
        auto b = ruleBoard(rule, 15, openFourOfASix);
        ASSERT_EQ(b->sideToMove, 1);
        EXPECT_EQ(gameDecided(*b), rule == Rule::Freestyle) << ruleName(rule);
    }
}

namespace {

// The squares where a stone of the player wins at once under the rule, by the slow judge.
std::vector<Move> winningSquares(const Board& b, Player player, Rule rule) {
    std::vector<Move> squares;
    for (int x = b.margin; x < b.limit; ++x)
        for (int y = b.margin; y < b.limit; ++y) {
            const Move s{static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
            if (b.squares[x][y] == Empty && winsByTheRule(b, s, player, rule)) squares.push_back(s);
        }
    return squares;
}

bool contains(const std::vector<Move>& squares, Move m) {
    return std::find(squares.begin(), squares.end(), m) != squares.end();
}

// Whether the mover's stone on m leaves the opponent no square that wins, by the slow judge.
bool stopsEveryFive(Board& b, Move m, Rule rule) {
    const Player mover = b.sideToMove;
    make(b, m, mover);
    const bool stopped = winningSquares(b, opponent(mover), rule).empty();
    unmake(b);
    return stopped;
}

// The squares whose stone stops the opponent's every five, by the slow judge, in scan order.
std::vector<Move> blocksOf(Board& b, Rule rule) {
    std::vector<Move> blocks;
    for (Move m : emptySquares(b))
        if (stopsEveryFive(b, m, rule)) blocks.push_back(m);
    return blocks;
}

bool inScanOrder(Move a, Move b) { return a.x != b.x ? a.x < b.x : a.y < b.y; }

bool isCaro(Rule rule) { return rule == Rule::Caro || rule == Rule::CaroExact; }

}  // namespace

// A four whose one end would make six, under the rules where six does not win: the stones of
// o's four and the stone past the gap, along each direction and at each end, with x to move.
// The only five square is the other end; x blocks it first in its move list (under caro with
// exactly five, the square past it too, when x's stone closes the four's far end).
TEST_F(RuleTest, AFourWhoseOtherEndMakesSixIsBlocked) {
    for (Rule rule : {Rule::Standard, Rule::CaroExact, Rule::Renju})
        for (int d = 0; d < DirectionCount; ++d)
            for (int sign : {1, -1}) {
                Board b(15, rule);
                // o's stones at steps 1..4 and 6 from the square at step 0, which blocks.
                const int dx = sign * DirectionDx[d], dy = sign * DirectionDy[d];
                const int x0 = 7 - 3 * dx, y0 = 7 - 3 * dy;
                auto step = [&](int k) { return at(x0 + k * dx, y0 + k * dy); };
                // Renju: the four is black's (player 1), white to move; otherwise player 2's.
                const Player four = rule == Rule::Renju ? 1 : 2;
                const Move quiet[] = {at(0, 0),   at(14, 0), at(0, 14),
                                      at(14, 14), at(0, 7),  at(14, 7)};
                int q = 0;
                for (int k : {1, 2, 3, 4, 6}) {
                    if (b.sideToMove != four) make(b, quiet[q++], b.sideToMove);
                    make(b, step(k), four);
                }
                if (b.sideToMove == four) make(b, quiet[q++], four);
                ASSERT_EQ(winningSquares(b, four, rule), std::vector<Move>{step(0)})
                    << ruleName(rule) << " direction " << d << " sign " << sign;
                MoveList moves;
                generateMoves(b, moves);
                ASSERT_EQ(moves.size(), 1u) << ruleName(rule) << " direction " << d;
                EXPECT_TRUE(moves[0].move == step(0)) << ruleName(rule) << " direction " << d;
                auto engine = testEngine(30000, 3);
                EXPECT_TRUE(think(*engine, b).move == step(0))
                    << ruleName(rule) << " direction " << d;
            }

    // The same shape at random places among random stones, 300 positions per rule.
    std::mt19937 rng(6);
    for (Rule rule : {Rule::Standard, Rule::CaroExact, Rule::Renju}) {
        const Player four = rule == Rule::Renju ? 1 : 2;
        int blocked = 0;
        for (int position = 0; blocked < 300; ++position) {
            ASSERT_LT(position, 3000) << ruleName(rule);
            const int size = position % 2 ? 15 : 20;
            const int d = static_cast<int>(rng() % 4), sign = rng() % 2 ? 1 : -1;
            const int dx = sign * DirectionDx[d], dy = sign * DirectionDy[d];
            const int x0 = static_cast<int>(rng() % static_cast<unsigned>(size));
            const int y0 = static_cast<int>(rng() % static_cast<unsigned>(size));
            auto inside = [&](int k) {
                const int x = x0 + k * dx, y = y0 + k * dy;
                return x >= 0 && y >= 0 && x < size && y < size;
            };
            if (!inside(0) || !inside(6)) continue;
            auto step = [&](int k) { return at(x0 + k * dx, y0 + k * dy); };
            Board b(size, rule);
            const Move shape[] = {step(1), step(2), step(3), step(4), step(6)};
            size_t next = 0;
            for (int tries = 0; tries < 200 && (next < 5 || b.sideToMove == four); ++tries) {
                if (b.sideToMove == four && next < 5) {
                    make(b, shape[next++], four);
                    continue;
                }
                const Move m = at(static_cast<int>(rng() % static_cast<unsigned>(size)),
                                  static_cast<int>(rng() % static_cast<unsigned>(size)));
                bool onShape = m == step(0) || m == step(5);
                for (Move s : shape) onShape |= m == s;
                if (onShape || b.squares[m.x][m.y] != Empty ||
                    winsByTheRule(b, m, b.sideToMove, rule))
                    continue;
                make(b, m, b.sideToMove);
            }
            if (next < 5 || b.sideToMove == four) continue;
            // Only positions where o's one five square is the shape's free end, and x has none.
            if (winningSquares(b, four, rule) != std::vector<Move>{step(0)} ||
                !winningSquares(b, opponent(four), rule).empty())
                continue;
            MoveList moves;
            generateMoves(b, moves);
            const std::string where = ruleName(rule) + " position " + std::to_string(position);
            ASSERT_GE(moves.size(), 1u) << where;
            EXPECT_TRUE(moves[0].move == step(0)) << where;
            std::vector<Move> listed;
            for (const ScoredMove& m : moves) listed.push_back(m.move);
            std::sort(listed.begin(), listed.end(), inScanOrder);
            EXPECT_EQ(listed, blocksOf(b, rule)) << where;
            ++blocked;
        }
    }
}

// The forced moves against the slow judge, on random positions of every rule without a five on
// the board: when the side to move can win at once its list is one of its winning squares;
// else, when the opponent can, one of the opponent's first (the only block, or one of two when
// the game is lost) or nothing (black whose block is forbidden), and under caro, where the
// opponent has one, every square that stops it (the one past it too, under caro, when the
// mover's stone closes the four's far end); else the list is no block of a five that is not there.
// The threat search's defender sees the same fours.
TEST_F(RuleTest, TheForcedMovesAreTheJudgesFives) {
    std::mt19937 rng(36);
    int seconds = 0;  // caro's second blocks
    for (Rule rule : AllRules) {
        int forced = 0;
        for (int position = 0; position < 300; ++position) {
            const int size = position % 2 ? 15 : 20;
            Board b(size, rule);
            const int stones = 10 + static_cast<int>(rng() % 60);
            for (int i = 0; i < stones; ++i) {
                // Stones near the middle, so that lines form; none that wins.
                const Move m = at(size / 2 - 5 + static_cast<int>(rng() % 11),
                                  size / 2 - 5 + static_cast<int>(rng() % 11));
                if (b.squares[m.x][m.y] != Empty || winsByTheRule(b, m, b.sideToMove, rule))
                    continue;
                make(b, m, b.sideToMove);
            }
            if (b.stoneCount() == 0) continue;
            const Player mover = b.sideToMove;
            const std::vector<Move> mine = winningSquares(b, mover, rule);
            const std::vector<Move> theirs = winningSquares(b, opponent(mover), rule);
            MoveList moves;
            generateMoves(b, moves);
            const std::string where = ruleName(rule) + " position " + std::to_string(position);
            if (!mine.empty()) {
                ASSERT_EQ(moves.size(), 1u) << where;
                EXPECT_TRUE(contains(mine, moves[0].move)) << where;
            } else if (!theirs.empty()) {
                ASSERT_LE(moves.size(), isCaro(rule) ? 2u : 1u) << where;
                if (moves.empty()) EXPECT_TRUE(rule == Rule::Renju && mover == 1) << where;
                else EXPECT_TRUE(contains(theirs, moves[0].move)) << where;
                if (theirs.size() == 1 && !moves.empty()) {
                    std::vector<Move> listed;
                    for (const ScoredMove& m : moves) listed.push_back(m.move);
                    std::sort(listed.begin(), listed.end(), inScanOrder);
                    EXPECT_EQ(listed, blocksOf(b, rule)) << where;
                    seconds += moves.size() == 2;
                }
                MoveList defence;
                EXPECT_EQ(defenceMoves(b, defence), moves.empty()) << where;
                EXPECT_EQ(defence.size(), moves.size()) << where;
            } else if (moves.size() == 1) {
                EXPECT_FALSE(contains(winningSquares(b, opponent(mover), rule), moves[0].move))
                    << where;
            }
            forced += !mine.empty() || !theirs.empty();
            EXPECT_EQ(checkBoard(b), "") << where;
        }
        EXPECT_GT(forced, 50) << ruleName(rule);
    }
    EXPECT_GT(seconds, 5) << "positions with a second block";
}

// The last mover's fours decide the game only where the board bears them out: two fours that
// share their one five square, or a four whose block also closes the open three beside it, are
// stopped by one stone; two open threes are never a verdict (one stone may close both). The
// search agrees: x blocks and plays on, or has lost.
TEST_F(RuleTest, AVerdictOfFoursHoldsOnTheBoard) {
    const struct {
        const char* name;
        std::vector<std::string> rows;
        bool lost;  // x, to move, has lost
    } cases[] = {
        {"two fours through one square",
         {"", "", ".......x", ".......o", ".......o", ".......o", ".......o", "..xoooo"},
         false},
        {"a four whose block closes the three",
         {"", "", ".......x", ".......o", ".......o", ".......o", ".......o", "..x.ooo"},
         false},
        {"two open threes through one square",
         {"", "", "", "", "", "", "", "..x.ooo", ".......o", ".......o", ".......o", "",
          ".......x"},
         false},
        {"a four and an open three apart",
         {"", "", ".......x", ".......o", ".......o", ".......o", ".......o", "", "", "", "",
          "....ooo"},
         true},
    };
    for (Rule rule : {Rule::Freestyle, Rule::Standard, Rule::Caro}) {
        for (const auto& c : cases) {
            auto b = ruleBoard(rule, 15, c.rows);
            ASSERT_EQ(b->sideToMove, 1) << c.name;
            ASSERT_NE(gameState(*b), GameState::Undecided) << c.name << ": the tallies' verdict";
            EXPECT_EQ(gameWinner(*b), c.lost ? 2 : 0) << c.name << ", " << ruleName(rule);
            auto engine = testEngine(5000, 4);
            // The threat search at the leaves is off: o's many stones find it wins of its own
            // there, past the verdict.
            SearchContext& search = requestContext(*engine);
            search.leafThreatSearch = false;
            const Score v = searchNode(search, *b, LossScore, WinScore, 4);
            EXPECT_EQ(v == LossScore, c.lost) << c.name << ", " << ruleName(rule);
            // The one stone that stops both (under caro a stone past a five's end can too).
            if (!c.lost && rule != Rule::Caro) {
                EXPECT_TRUE(think(*engine, *b).move == at(7, 7)) << c.name;
            }
        }
    }
}

namespace {

// The slow judge of a decided game: whatever the side to move plays, the last mover makes a
// winning run by its second move from here (a five at once, or a stone after which the side to
// move has no square to win and none of its replies leaves the last mover without one), and the
// side to move has no winning square now.
bool lastMoverWinsByTheJudge(Board& b, Rule rule) {
    const Player mover = b.sideToMove, last = opponent(mover);
    if (!winningSquares(b, mover, rule).empty()) return false;
    for (Move d : emptySquares(b)) {
        make(b, d, mover);
        bool wins = !winningSquares(b, last, rule).empty();
        for (Move a : emptySquares(b)) {
            if (wins) break;
            make(b, a, last);
            wins =
                winningSquares(b, mover, rule).empty() && winningSquares(b, last, rule).size() >= 2;
            for (Move r : emptySquares(b)) {
                if (!wins) break;
                make(b, r, mover);
                wins = !winningSquares(b, last, rule).empty();
                unmake(b);
            }
            unmake(b);
        }
        unmake(b);
        if (!wins) return false;
    }
    return true;
}

}  // namespace

// The verdict against the slow judge, on random positions of 11 x 11 whose tallies give the last
// mover a verdict (no five on the board): a game the engine calls won is won by the judge. What
// it does not call won (two open threes, a four whose win is a double four to come) is left to
// the search; among those are fours of the tallies that the judge finds stopped. (Under caro a
// stone past a five's square closes its end and can stop two fives at once, or a four by
// itself: the engine does not look for it, and caro is not judged here.)
TEST_F(RuleTest, TheVerdictIsTheJudges) {
    std::mt19937 rng(37);
    for (Rule rule : {Rule::Freestyle, Rule::Standard}) {
        int verdicts = 0, won = 0, stopped = 0;
        for (int game = 0; game < 5000 && verdicts < 100; ++game) {
            Board b(11, rule);
            for (int i = 0; i < 60; ++i) {
                const Move m = at(static_cast<int>(rng() % 11), static_cast<int>(rng() % 11));
                if (b.squares[m.x][m.y] != Empty) continue;
                if (winsByTheRule(b, m, b.sideToMove, rule)) break;
                make(b, m, b.sideToMove);
                if (gameState(b) == GameState::Undecided) continue;
                ++verdicts;
                const Player last = opponent(b.sideToMove);
                const bool four =
                    b.shapeCounts.of(last)[Four] != 0 || b.shapeCounts.of(last)[OpenFour] != 0;
                const Player fast = gameWinner(b);
                const bool judged = lastMoverWinsByTheJudge(b, rule);
                EXPECT_TRUE(fast == 0 || (fast == last && judged))
                    << ruleName(rule) << " game " << game << " move " << i;
                won += fast != 0;
                stopped += four && !judged;
                break;
            }
        }
        EXPECT_GE(verdicts, 100) << ruleName(rule);
        EXPECT_GT(won, 20) << ruleName(rule) << ": positions called won";
        EXPECT_GT(stopped, 0) << ruleName(rule) << ": fours the judge finds stopped";
    }
}

// Lines that do not win stand on the board as stones: a six under exactly five, a five blocked at
// both ends under caro. The engine searches on (no claim of a win for either side, iterations
// past the first), and a game already won on the board is the winner's: the side to move that
// faces the opponent's five has lost, not won.
TEST_F(RuleTest, LinesThatDoNotWinAreJustStones) {
    const struct {
        const char* name;
        Rule rule;
        std::vector<std::string> rows;
        bool lost;  // x, to move, faces o's winning line
    } cases[] = {
        {"o's six, exactly five",
         Rule::Standard,
         {"", "", "", "", "", "", "", ".....oooooo"},
         false},
        {"o's blocked five, caro", Rule::Caro, {"", "", "", "", "", "", "", "....xooooox"}, false},
        {"o's six, caro exactly five",
         Rule::CaroExact,
         {"", "", "", "", "", "", "", "oooooo"},
         false},
        {"o's six, freestyle", Rule::Freestyle, {"", "", "", "", "", "", "", ".....oooooo"}, true},
        {"o's five, exactly five", Rule::Standard, {"", "", "", "", "", "", "", "....ooooo"}, true},
    };
    for (const auto& c : cases) {
        auto b = ruleBoard(c.rule, 15, c.rows);
        ASSERT_EQ(b->sideToMove, 1) << c.name;
        EXPECT_EQ(gameWinner(*b), c.lost ? 2 : 0) << c.name;
        auto engine = testEngine(5000, 4);
        const SearchResult r = think(*engine, *b);
        EXPECT_NE(r.score, WinScore) << c.name << ": no claim of a win";
        if (c.lost) {
            EXPECT_EQ(r.score, LossScore) << c.name;
        } else {
            EXPECT_EQ(r.depth, 4) << c.name;
            EXPECT_NE(r.score, LossScore) << c.name;
        }
        // The side that has won is the winner in every position after it, to move or not.
        make(*b, r.move, 1);
        EXPECT_EQ(gameWinner(*b), c.lost ? 2 : 0) << c.name;
        if (c.lost) {
            EXPECT_EQ(searchNode(requestContext(*engine), *b, LossScore, WinScore, 2), WinScore)
                << c.name;
        }
    }
}
