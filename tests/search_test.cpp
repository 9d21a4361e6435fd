#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "board/board_check.h"
#include "board_fixture.h"
#include "engine_fixture.h"
#include "movegen/generate.h"
#include "positions.h"
#include "search/caches.h"
#include "search/node_search.h"
#include "search/think.h"
#include "search/variety.h"

using namespace quintet;

namespace {

int64_t fakeNow = 0;
int64_t fakeStep = 0;  // added to the fake clock after every reading

// An engine of the test's own, with no match clock to keep (a test under the sanitizers may
// take longer than the clock's share). Node searches called directly run as the start of a
// request.
class SearchTest : public testing::Test {
public:
    void SetUp() override {
        engine->settings.timeLeftMs = INT64_MAX / 2;
        requestContext(*engine);
    }

    // The engine's clock starts at 10:00 and moves on by step after each reading.
    void useFakeClock(int64_t step) {
        fakeNow = 36000000;
        fakeStep = step;
        engine->clock.source = [] {
            const int64_t now = fakeNow;
            fakeNow += fakeStep;
            return now;
        };
    }
    void setTurnTimeout(int64_t t) { engine->settings.turnBudgetMs = budgetOfTurn(t); }
    SearchContext& ctx() { return engine->mainContext(); }
    uint64_t searchNodeCount() { return ctx().searchNodes.load(); }
    void resetNodeCount() { ctx().searchNodes.store(0); }
    std::optional<CacheEntry> probeEntry(PositionHash h) { return engine->table.probeEntry(h); }
    std::optional<Move> findBestMove(PositionHash h) {
        const Move m = engine->table.probe(h).best;
        return m == NoMove ? std::nullopt : std::optional<Move>(m);
    }
    // A position's best move, with an entry too shallow to answer any search.
    void storeBestMove(PositionHash h, Move m) {
        engine->table.store(h, CacheEntry{Exact, 0, 0}, m);
    }

    Move thinkOn(Board& b) {
        const PositionHash hash = b.hash;
        const size_t stones = b.moveHistory.size();
        const Move m = think(*engine, b).move;
        EXPECT_EQ(b.hash, hash);
        EXPECT_EQ(b.moveHistory.size(), stones);
        EXPECT_EQ(checkBoard(b), "");
        return m;
    }

    std::unique_ptr<Engine> engine = testEngine();
};

std::vector<std::string> stonesInRows(int count) {
    std::vector<std::string> rows(15, std::string(15, '.'));
    // A loose pattern without threats: stones two apart.
    for (int i = 0; i < count; ++i) rows[2 + (i / 6) * 2][1 + (i % 6) * 2] = i % 2 ? 'o' : 'x';
    return rows;
}

}  // namespace

TEST_F(SearchTest, EmptyBoardAnswersTheCentre) {
    for (auto [size, centre] : {std::pair{15, 12}, {20, 15}}) {
        Board b(size);
        const Move m = thinkOn(b);
        EXPECT_EQ(m.x, centre);
        EXPECT_EQ(m.y, centre);
    }
}

TEST_F(SearchTest, CompletesItsFive) {
    auto b = boardFromRows(15, OwnFour);
    EXPECT_TRUE(thinkOn(*b) == at(7, 7));
    EXPECT_EQ(searchNodeCount(), 0u) << "a single forced move needs no search";
}

TEST_F(SearchTest, BlocksTheOpponentsFour) {
    auto b = boardFromRows(15, OpponentFour);
    EXPECT_TRUE(thinkOn(*b) == at(7, 7));
}

TEST_F(SearchTest, FindsTheWinTheThreatSearchProves) {
    setTurnTimeout(5000);
    auto b = boardFromRows(15, FourThreeAgainstAThree);
    const Move m = thinkOn(*b);
    make(*b, m, b->sideToMove);
    const auto entry = probeEntry(b->hash);
    ASSERT_TRUE(entry.has_value()) << int(m.x) - 5 << "," << int(m.y) - 5;
    EXPECT_EQ(entry->kind, Proven);
    EXPECT_EQ(entry->score, LossScore) << "the opponent is lost after the move";
}

TEST_F(SearchTest, AlmostNoMatchTimeAnswersTheBestCandidateUnsearched) {
    auto b = boardFromRows(15, Opening);
    MoveList root;
    generateRootMoves(*b, root);
    engine->settings.timeLeftMs = 200;
    const Move m = thinkOn(*b);
    int32_t score = LossScore;
    for (const ScoredMove& c : root)
        if (c.move == m) score = c.score;
    EXPECT_EQ(score, root[0].score) << "a candidate with the highest generator score";
    EXPECT_EQ(searchNodeCount(), 0u);
    EXPECT_EQ(engine->request.threatThreePlies, 4);
}

// Each request takes the manager's turn, or a twentieth of the match time left beyond the
// reserve when that is less (never under 100 ms), and cuts the threat search short at 5 s left;
// the next request starts again from the saved settings.
TEST_F(SearchTest, TimeLeftAdaptsTheSettings) {
    useFakeClock(100000);  // every request ends at its first time test
    auto b = boardFromRows(15, Opening);
    setTurnTimeout(5000);
    const struct {
        int64_t timeLeft, budget;
        int32_t threePlies;
    } cases[] = {
        {180000, 4830, 10}, {100200, 4830, 10}, {96800, 4830, 10},      {96000, 4790, 10},
        {20000, 990, 10},   {5200, 250, 10},    {5000, 240, 4},         {2200, 100, 4},
        {300, 100, 4},      {100000, 4830, 10}, {2147483647, 4830, 10},
    };
    for (const auto& c : cases) {
        engine->settings.timeLeftMs = c.timeLeft;
        thinkOn(*b);
        EXPECT_EQ(engine->request.budgetMs, c.budget) << c.timeLeft;
        EXPECT_EQ(ctx().threatThreePlies, c.threePlies) << c.timeLeft;
        EXPECT_EQ(ctx().threatDepthLimit, 12) << c.timeLeft;
        EXPECT_EQ(engine->settings.turnBudgetMs, 4830) << "the manager's budget stays";
    }
}

// A short clock's budget never grows past the turn, and never passes what is left.
TEST(TurnBudget, AShareOfTheClockWithinTheTurn) {
    for (int64_t turn : {100, 830, 4830, 29990})
        for (int64_t left = -1000; left < 400000; left += 97) {
            const int64_t budget = turnBudgetFor(turn, left);
            EXPECT_LE(budget, std::max<int64_t>(turn, MinimumTurnMs)) << turn << " " << left;
            EXPECT_GE(budget, std::min<int64_t>(turn, MinimumTurnMs)) << turn << " " << left;
            if (left > 3000) {
                EXPECT_LT(budget, left - MatchReserveMs) << turn << " " << left;
            }
            EXPECT_GE(turnBudgetFor(turn, left + 97), budget) << "more time never means less";
        }
}

TEST_F(SearchTest, StopsAtTheBudget) {
    useFakeClock(1);      // one millisecond per reading
    setTurnTimeout(200);  // a budget of 100 ms
    auto b = boardFromRows(15, Opening);
    const int64_t start = fakeNow;
    const Move m = thinkOn(*b);
    EXPECT_NE(m.x, 0);
    EXPECT_LT(fakeNow - start, 1000) << "the search ran past its budget";
    EXPECT_TRUE(engine->stop.aborted || fakeNow - start < 100);
}

TEST_F(SearchTest, ClearsTheMoveListsOfTheCurrentMoveNumbers) {
    useFakeClock(100000);
    auto b = boardFromRows(15, Opening);  // 3 stones
    for (int n = 0; n <= 8; ++n)
        ctx().moveLists.store(n, 12345, MoveList{ScoredMove{Move{6, 6}, 1}});
    thinkOn(*b);
    MoveList found;
    for (int n = 0; n <= 6; ++n) EXPECT_FALSE(ctx().moveLists.find(n, 12345, found)) << n;
    EXPECT_TRUE(ctx().moveLists.find(7, 12345, found));
}

TEST_F(SearchTest, NodeSearchLeavesTheBoardAndStoresByWindow) {
    auto b = boardFromRows(15, Opening);
    const PositionHash hash = b->hash;
    const int32_t exact = searchNode(ctx(), *b, LossScore, WinScore, 2);
    EXPECT_EQ(b->hash, hash);
    EXPECT_EQ(checkBoard(*b), "");
    auto entry = probeEntry(hash);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->kind, Exact);
    EXPECT_EQ(entry->depth, 2);
    EXPECT_EQ(entry->score, exact);
    // A second call is answered by the probe alone.
    resetNodeCount();
    EXPECT_EQ(searchNode(ctx(), *b, LossScore, WinScore, 2), exact);
    EXPECT_EQ(searchNodeCount(), 1u);

    // A window above the value fails low: an upper bound, and no best move.
    engine->clearCaches();
    storeBestMove(hash, Move{6, 6});
    const int32_t low = searchNode(ctx(), *b, exact + 1, exact + 2, 2);
    EXPECT_LE(low, exact);
    entry = probeEntry(hash);
    EXPECT_EQ(entry->kind, UpperBound);
    EXPECT_FALSE(findBestMove(hash).has_value());

    // A window below it fails high: a lower bound and the move that made it.
    engine->clearCaches();
    const int32_t high = searchNode(ctx(), *b, exact - 2, exact - 1, 2);
    EXPECT_GE(high, exact - 1);
    entry = probeEntry(hash);
    EXPECT_EQ(entry->kind, LowerBound);
    EXPECT_TRUE(findBestMove(hash).has_value());
}

TEST_F(SearchTest, CachedListIsSearchedWithTheBestMoveFirst) {
    // A window below every value cuts off after the first child, whose move is then stored
    // as the position's best move: it shows which move came first.
    auto b = boardFromRows(15, Opening);
    MoveList list;
    generateMoves(*b, list);
    ASSERT_GE(list.size(), 5u);
    const Move fourth = list[3].move;

    // A fresh list keeps the generator's order.
    storeBestMove(b->hash, fourth);
    searchNode(ctx(), *b, LossScore, LossScore + 1, 1);
    ASSERT_TRUE(findBestMove(b->hash).has_value());
    EXPECT_TRUE(*findBestMove(b->hash) == list[0].move);

    // A cached list puts the best move first in the node's own copy.
    engine->clearCaches();
    ctx().moveLists.store(b->stoneCount(), b->hash, list);
    storeBestMove(b->hash, fourth);
    resetNodeCount();
    searchNode(ctx(), *b, LossScore, LossScore + 1, 1);
    EXPECT_EQ(searchNodeCount(), 2u);
    EXPECT_TRUE(*findBestMove(b->hash) == fourth);
    MoveList cached;
    ASSERT_TRUE(ctx().moveLists.find(b->stoneCount(), b->hash, cached));
    for (size_t i = 0; i < list.size(); ++i) EXPECT_TRUE(cached[i].move == list[i].move) << i;
}

TEST_F(SearchTest, DecidedPositionIsLostBeforeAnyEvaluation) {
    auto b = boardFromRows(15, OwnFour);
    make(*b, at(7, 7), 1);  // x's five; o to move has lost
    EXPECT_EQ(searchNode(ctx(), *b, -5, 5, 0), LossScore);
    const auto entry = probeEntry(b->hash);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->kind, Proven);
}

namespace {

struct Report {
    int depth;
    Move best;
    int32_t score;
    uint64_t nodes;
    bool finished;
    friend bool operator==(const Report&, const Report&) = default;
};

// The reports of one request of a new engine, at most `depth` deep, with the match clock at
// timeLeft and a clock that moves on `step` ms per reading; the answer goes into played.
std::vector<Report> reportsOf(SearchTest& t, Board& b, int depth, int64_t timeLeft, int64_t step,
                              Move& played) {
    t.engine = testEngine();
    Engine& e = *t.engine;
    e.settings.turnBudgetMs = 30000;
    e.settings.timeLeftMs = timeLeft;
    e.settings.depthLimit = depth;
    t.useFakeClock(step);
    std::vector<Report> reports;
    e.progress = [&](const SearchProgress& p) {
        reports.push_back(Report{p.depth, p.best, p.score, p.nodes, p.finished});
    };
    played = think(e, b).move;
    e.progress = nullptr;
    return reports;
}

}  // namespace

// A request stopped by the match reserve trusts nothing it searched after the stop: what it
// reports as finished is exactly what the same search without a stop reports, node for node,
// so it never claims a win the full search does not find; and it plays the move it reported
// last.
TEST_F(SearchTest, AStoppedSearchReportsOnlyWhatTheFullSearchFinds) {
    const std::vector<std::vector<std::string>> positions = {
        Opening,
        OpponentSplitThreeAndOwnThree,
        FourThreeAgainstAThree,
        Quiet,
        {"", "", "", "", "", "", "......xo", "......ox", ".....xo..", "....o.x"}};
    int stoppedEarly = 0;
    for (size_t i = 0; i < positions.size(); ++i) {
        auto b = boardFromRows(15, positions[i]);
        Move full = NoMove;
        const std::vector<Report> unstopped = reportsOf(*this, *b, 6, 3000, 0, full);
        for (int64_t reserve : {40, 150, 400, 1500}) {
            Move played = NoMove;
            const std::vector<Report> reports = reportsOf(*this, *b, 6, 200 + reserve, 1, played);
            EXPECT_TRUE(engine->stop.aborted || reports == unstopped) << i << " " << reserve;
            size_t finished = 0;
            while (finished < reports.size() && reports[finished].finished) ++finished;
            ASSERT_LE(finished, unstopped.size());
            for (size_t k = 0; k < finished; ++k)
                EXPECT_TRUE(reports[k] == unstopped[k])
                    << i << " " << reserve << " depth " << k + 2;
            EXPECT_GE(finished + 1, reports.size()) << "at most one report after the stop";
            if (finished < unstopped.size()) ++stoppedEarly;
            if (!reports.empty()) {
                EXPECT_TRUE(played == reports.back().best) << i << " " << reserve;
            }
            EXPECT_EQ(checkBoard(*b), "");
        }
    }
    EXPECT_GT(stoppedEarly, 5) << "the reserves chosen do stop searches";
}

// Every move loses against an open four: the engine still blocks it at one end, so that an
// opponent who misses the five is still in a game.
TEST_F(SearchTest, ALostPositionStillBlocks) {
    const struct {
        const char* name;
        std::vector<Move> four;
        std::vector<Move> ends;
    } cases[] = {
        {"row", {at(7, 7), at(8, 7), at(9, 7), at(10, 7)}, {at(6, 7), at(11, 7)}},
        {"column", {at(4, 3), at(4, 4), at(4, 5), at(4, 6)}, {at(4, 2), at(4, 7)}},
        {"diagonal", {at(5, 5), at(6, 6), at(7, 7), at(8, 8)}, {at(4, 4), at(9, 9)}},
        {"anti-diagonal", {at(9, 5), at(8, 6), at(7, 7), at(6, 8)}, {at(10, 4), at(5, 9)}},
        {"at the edge", {at(1, 0), at(2, 0), at(3, 0), at(4, 0)}, {at(0, 0), at(5, 0)}},
    };
    const Move own[] = {at(0, 14), at(14, 14), at(14, 9), at(13, 14)};
    for (const auto& c : cases) {
        for (bool engineFirst : {false, true}) {
            engine = testEngine(2000);
            Board b(15);
            // The opponent's four and four scattered stones of the engine's, alternately.
            for (int i = 0; i < 4; ++i) {
                if (engineFirst) make(b, own[i], b.sideToMove);
                make(b, c.four[i], b.sideToMove);
                if (!engineFirst) make(b, own[i], b.sideToMove);
            }
            const Move m = thinkOn(b);
            EXPECT_TRUE(m == c.ends[0] || m == c.ends[1])
                << c.name << ": played " << int(m.x) - 5 << "," << int(m.y) - 5;
        }
    }
}

// From a game on 20 x 20: o, to move, stops x's four and three to come only from (11, 14), two
// squares off x's diagonal, which no stone makes a candidate, and wins from there. A node whose
// candidates all lose while nothing forced them looks there too (x once called this won).
TEST_F(SearchTest, ADefenceTwoSquaresOffIsFound) {
    auto b =
        boardFromRows(20, {"", "", "", "", "", "", "", "............xx", "...........o",
                           "..........o.o", ".......oxooox", "........o...x.x", ".......x....xx"});
    ASSERT_EQ(b->sideToMove, 2);
    // No clock to stop it: a sanitizer's build is far slower, and a stopped node proves nothing.
    engine = testEngine(24 * 3600 * 1000);
    engine->settings.timeLeftMs = INT64_MAX / 2;
    SearchContext& c = requestContext(*engine);
    Score v = 0;
    for (int depth = 1; depth <= 9; ++depth) {
        v = searchNode(c, *b, LossScore, WinScore, depth);
        ASSERT_FALSE(searchStopped(c));
        EXPECT_NE(v, LossScore) << "depth " << depth;
    }
    EXPECT_EQ(v, WinScore);
}

// x's four at f13 has one block, g13; then f10 makes a four down the f file and an open three
// along the diagonal, which the verdict calls won. Without the threat search at the leaves that
// takes three plies, or two when the forced block costs none.
TEST_F(SearchTest, AForcedReplyToAFourCostsNoPly) {
    auto b = boardFromRows(
        15, {"", ".....o", ".oxxx", ".....x", ".....x", "", "......x", ".......x", ".............o",
             "", "............o", "", "..........o.o", "........o"});
    ASSERT_EQ(b->sideToMove, 1);
    ctx().leafThreatSearch = false;
    EXPECT_NE(searchNode(ctx(), *b, LossScore, WinScore, 1), WinScore) << "nothing wins at once";
    EXPECT_EQ(searchNode(ctx(), *b, LossScore, WinScore, 2), WinScore);
    EXPECT_EQ(checkBoard(*b), "");
}

// Under caro a five blocked at both ends wins nothing, so x's four o x x x x, closed at one end,
// has a second block: the square past its five square. That square also closes the open three
// down the g file, so o, to move, holds there, and loses to the four and three under the rules
// where the five square is the only block.
TEST_F(SearchTest, UnderCaroTheSquarePastAClosedFoursFiveSquareBlocksIt) {
    const std::vector<std::string> rows = {
        "..........o...o", "",        "", "", "", "..............o", "", "oxxxx", "......x",
        "......x",         "......x", "", "", "", "..........o...o"};
    const struct {
        Rule rule;
        bool lost;
    } cases[] = {{Rule::Freestyle, true},
                 {Rule::Standard, true},
                 {Rule::Caro, false},
                 {Rule::CaroExact, false}};
    for (const auto& c : cases) {
        auto b = boardFromRows(15, rows, c.rule);
        ASSERT_EQ(b->sideToMove, 2);
        engine = testEngine();
        engine->settings.timeLeftMs = INT64_MAX / 2;
        SearchContext& sc = requestContext(*engine);
        MoveList moves;
        generateMoves(*b, moves);
        const std::vector<Move> expected =
            c.lost ? std::vector<Move>{at(5, 7)} : std::vector<Move>{at(5, 7), at(6, 7)};
        std::vector<Move> listed;
        for (const ScoredMove& m : moves) listed.push_back(m.move);
        EXPECT_EQ(listed, expected) << "rule " << int(c.rule);
        const Score v = searchNode(sc, *b, LossScore, WinScore, 4);
        EXPECT_EQ(v == LossScore, c.lost) << "rule " << int(c.rule) << ": " << v;
        EXPECT_EQ(checkBoard(*b), "");
    }
}

// What a node stores is true of the position: an exact value is the value a full-window
// search finds, an upper bound is not below it and a lower bound not above it, whatever the
// window the node was searched with (a value that only reaches the window's lower edge is an
// upper bound). The leaves' threat search runs only inside the window, which makes values
// depend on it, so it is off here.
TEST_F(SearchTest, StoredBoundsHoldForTheFullWindowValue) {
    ctx().leafThreatSearch = false;
    const std::vector<std::vector<std::string>> positions = {
        Opening,
        Quiet,
        OpponentSplitThreeAndOwnThree,
        {"", "", "", "", "", "", "......xo", "......ox", ".....xo..", "....o.x"},
        {"", "", "", "", "", "....o", ".....xx", "....ox.o", ".....x", "......o"}};
    int exactAtTheEdge = 0;
    for (size_t i = 0; i < positions.size(); ++i) {
        auto b = boardFromRows(15, positions[i]);
        for (int depth : {2, 3, 4}) {
            engine->clearCaches();
            const int32_t value = searchNode(ctx(), *b, LossScore, WinScore, depth);
            // Windows around the value, which leave room below a proof.
            if (value > WinScore - 1000 || value < LossScore + 1000) continue;
            for (int32_t delta = -60; delta <= 60; delta += 3) {
                for (int32_t width : {1, 40}) {
                    engine->clearCaches();
                    const int32_t alpha = value + delta;
                    const int32_t result = searchNode(ctx(), *b, alpha, alpha + width, depth);
                    const auto entry = probeEntry(b->hash);
                    ASSERT_TRUE(entry.has_value());
                    const std::string where = std::to_string(i) + " depth " +
                                              std::to_string(depth) + " window " +
                                              std::to_string(alpha) + "+" + std::to_string(width);
                    if (entry->kind == Exact) {
                        EXPECT_EQ(entry->score, value) << where;
                    } else if (entry->kind == UpperBound) {
                        EXPECT_GE(entry->score, value) << where;
                    } else if (entry->kind == LowerBound) {
                        EXPECT_LE(entry->score, value) << where;
                    }
                    exactAtTheEdge += result == alpha;
                }
            }
        }
    }
    EXPECT_GT(exactAtTheEdge, 0) << "some searches end on the window's lower edge";
}

// A board filled without a five is a draw: the lines that fill a 6 x 6 board score 0, not a
// loss for the side that runs out of squares.
TEST_F(SearchTest, AFullBoardIsADraw) {
    const std::vector<std::string> rows = {".xoox.", "ooxxoo", "xxooxx",
                                           "ooxxoo", "xxooxx", ".oxxo."};
    // The corners left empty cannot complete a five for either side whoever takes them.
    for (int depth : {4, 8}) {
        auto b = boardFromRows(6, rows);
        ASSERT_EQ(b->stoneCount(), 32);
        engine->clearCaches();
        EXPECT_EQ(searchNode(ctx(), *b, LossScore, WinScore, depth), 0) << depth;
        engine->settings.depthLimit = depth;
        const SearchResult r = think(*engine, *b);
        EXPECT_EQ(r.score, 0) << depth;
        EXPECT_EQ(r.depth, depth) << depth;
    }
}

// A 20 x 20 game in which the opponent's open three (7,11 - 6,12 - 5,13) once went unseen: a
// tally had gone below zero on the way. Replayed, every tally holds, and the engine's reply
// leaves the opponent no win.
TEST_F(SearchTest, TheOpenThreeOfAReplayedGameIsSeen) {
    const int moves[][2] = {{2, 14}, {6, 10}, {5, 9},  {4, 10}, {5, 12}, {1, 13}, {3, 13}, {2, 11},
                            {7, 12}, {6, 12}, {7, 13}, {5, 11}, {7, 14}, {7, 11}, {6, 13}, {2, 8},
                            {3, 9},  {4, 11}, {8, 11}, {5, 14}, {8, 13}, {1, 11}, {3, 11}, {5, 13}};
    Board b(20);
    for (const auto& m : moves) {
        make(b, at(m[0], m[1]), b.sideToMove);
        ASSERT_EQ(checkBoard(b), "") << m[0] << "," << m[1];
    }
    EXPECT_NE(b.shapeCounts.p2[OpenThree], 0) << "the open three is counted";
    setTurnTimeout(2000);
    engine->settings.depthLimit = 6;
    const Move reply = thinkOn(b);
    make(b, reply, b.sideToMove);
    engine->clearCaches();
    requestContext(*engine);
    EXPECT_NE(searchNode(ctx(), b, LossScore, WinScore, 4), WinScore)
        << "the opponent wins after " << int(reply.x) - 5 << "," << int(reply.y) - 5;
}

// Past the usual cap the deepening goes on while the request has spent under a share of its
// budget: on a board with four squares left every iteration is cheap, and it goes as deep as
// the engine goes; with each clock reading a third of the budget later, it stops at the cap.
// A depth given (INFO max_depth) is kept to.
TEST_F(SearchTest, DeeperThanTheCapWhileTimeAllows) {
    const std::vector<std::string> rows = {".xoox.", "ooxxoo", "xxooxx",
                                           "ooxxoo", "xxooxx", ".oxxo."};
    std::vector<int> depths;
    engine->progress = [&](const SearchProgress& p) { depths.push_back(p.depth); };
    auto b = boardFromRows(6, rows);
    setTurnTimeout(60000);
    think(*engine, *b);
    ASSERT_FALSE(depths.empty());
    EXPECT_EQ(depths.back(), 20);

    // The clock stands still but for a jump of 40% of the budget once the usual depth is
    // reached (9 with five stones or fewer, 8 with six to fifteen).
    const struct {
        int stones;
        int32_t given;
        int last;
    } cases[] = {{3, 5, 5}, {3, 0, 9}, {6, 0, 8}};
    for (const auto& c : cases) {
        depths.clear();
        engine->clearCaches();
        useFakeClock(0);
        auto position = boardFromRows(15, stonesInRows(c.stones));
        engine->settings.depthLimit = c.given;
        engine->progress = [&](const SearchProgress& p) {
            depths.push_back(p.depth);
            if (p.depth == c.last) fakeNow += engine->request.budgetMs * 2 / 5;
        };
        think(*engine, *position);
        ASSERT_FALSE(depths.empty());
        EXPECT_EQ(depths.back(), c.last) << c.stones << " stones, depth given " << c.given;
    }
    engine->progress = nullptr;
}

// The line of play of a report follows the caches: a move is the one of the position's exact
// value where the position's entry is exact (leading to the child whose exact value is the
// position's, from the other side), else the best-move table's, else the one to the child
// searched to the iteration's depth less its plies; past the iteration's depth only a proof's
// or a table's. Over positions and depths.
TEST_F(SearchTest, TheLineOfPlayFollowsTheCaches) {
    int checked = 0;
    const std::vector<std::vector<std::string>> positions = {
        Opening,
        Quiet,
        OpponentSplitThreeAndOwnThree,
        OwnClosedThree,
        OpponentSplitThree,
        {"", "", "", "", "", "", "......xo", "......ox", ".....xo..", "....o.x"},
        {"", "", "", "", "", "....o", ".....xx", "....ox.o", ".....x", "......o"}};
    for (const auto& rows : positions) {
        for (int depth : {3, 4, 5, 6, 7}) {
            engine->clearCaches();
            auto b = boardFromRows(15, rows);
            engine->settings.depthLimit = depth;
            setTurnTimeout(60000);
            std::vector<SearchProgress> reports;
            engine->progress = [&](const SearchProgress& p) { reports.push_back(p); };
            think(*engine, *b);
            engine->progress = nullptr;
            ASSERT_FALSE(reports.empty());
            const SearchProgress& last = reports.back();
            ASSERT_FALSE(last.line.empty());
            EXPECT_TRUE(last.line[0] == last.best);
            if (isProof(last.score)) continue;
            // Move i of the line (i >= 1), after the moves before it.
            make(*b, last.line[0], b->sideToMove);
            for (size_t i = 1; i < last.line.size(); ++i) {
                const std::optional<Move> best = findBestMove(b->hash);
                const std::optional<Move> exact = engine->lineMoves.find(b->hash);
                const std::optional<CacheEntry> here = probeEntry(b->hash);
                const bool proven = here && here->kind == Proven;
                const bool byExact = exact && (!here || here->kind == Exact || !best);
                if (i >= static_cast<size_t>(depth)) {
                    EXPECT_TRUE(proven || exact || best) << "depth " << depth << " move " << i;
                }
                make(*b, last.line[i], b->sideToMove);
                const std::optional<CacheEntry> entry = probeEntry(b->hash);
                if (proven) {
                    // A child that keeps the proof.
                } else if (byExact) {
                    EXPECT_TRUE(last.line[i] == *exact) << "depth " << depth << " move " << i;
                    if (here && here->kind == Exact && entry && entry->kind == Exact &&
                        entry->depth + 1 == here->depth) {
                        EXPECT_EQ(entry->score, -here->score) << "depth " << depth << " move " << i;
                    }
                } else if (best) {
                    EXPECT_TRUE(last.line[i] == *best) << "depth " << depth << " move " << i;
                } else {
                    ASSERT_TRUE(entry.has_value()) << "depth " << depth << " move " << i;
                    if (entry->kind == Exact) {
                        EXPECT_EQ(entry->depth, depth - static_cast<int>(i));
                    }
                    if (i == 1 && entry->kind == Exact) {
                        EXPECT_EQ(entry->score, last.score);
                    }
                }
                ++checked;
            }
            for (size_t i = 0; i < last.line.size(); ++i) unmake(*b);
        }
    }
    EXPECT_GT(checked, 20) << "moves of lines that the caches name";
}

// The search report changes nothing of the search: the same move and the same nodes with the
// report off and on (show_detail 1 and 2 read the same reports).
TEST_F(SearchTest, TheReportChangesNothing) {
    for (const auto& rows : {Opening, Quiet, OpponentSplitThreeAndOwnThree}) {
        Move moves[2];
        uint64_t nodes[2];
        for (int reported = 0; reported < 2; ++reported) {
            engine->clearCaches();
            auto b = boardFromRows(15, rows);
            engine->settings.depthLimit = 5;
            if (reported) engine->progress = [](const SearchProgress&) {};
            const uint64_t before = engine->nodesSearched();
            moves[reported] = think(*engine, *b).move;
            nodes[reported] = engine->nodesSearched() - before;
            engine->progress = nullptr;
        }
        EXPECT_TRUE(moves[0] == moves[1]);
        EXPECT_EQ(nodes[0], nodes[1]);
    }
}

// The memory guard empties the caches in the middle of an iteration and leaves the moves of the
// exact values: a deeper report still shows the line to the depth it searched, or to where the
// game is decided. 4 MiB of caches empty several times on the way to depth 10; a clock that
// moves 1 ms a reading and a resident size read as 0 make the guard's checks fall at the same
// nodes in every build (the sanitizers' resident size alone is past the limit).
TEST_F(SearchTest, TheLineOfPlayOutlastsTheCachesEmptiedByTheGuard) {
    auto b = boardFromRows(15, Opening);
    engine->settings.depthLimit = 10;
    engine->settings.cacheLimitBytes = int64_t{4} << 20;
    engine->settings.timeLeftMs = INT32_MAX;
    engine->applyMemorySettings();
    setTurnTimeout(INT32_MAX);
    engine->residentReader = [] { return int64_t{0}; };
    useFakeClock(1);
    std::vector<SearchProgress> reports;
    engine->progress = [&](const SearchProgress& p) {
        if (p.finished) reports.push_back(p);
    };
    think(*engine, *b);
    engine->progress = nullptr;
    ASSERT_EQ(reports.size(), 10u);
    for (const SearchProgress& r : reports) {
        if (isProof(r.score)) continue;
        EXPECT_GE(r.line.size(), static_cast<size_t>(r.depth)) << "depth " << r.depth;
    }
}

// The choice of the levels below full strength: among the ranked moves within the margin of the
// best (a margin as large as INFO allows below a negative best value included), the search's
// move when the best is a proof or no iteration finished.
TEST(ChooseWithinMargin, PicksAmongTheMovesWithinTheMargin) {
    const Move a{5, 5}, b{6, 6}, c{7, 7}, d{8, 8}, e{9, 9};
    const auto result = [&](std::vector<ScoredMove> ranked, int depth) {
        SearchResult r;
        r.move = ranked[0].move;
        r.depth = depth;
        r.ranked = std::move(ranked);
        return r;
    };
    const struct {
        SearchResult r;
        int32_t margin;
        size_t choices;  // how many of the ranked moves some seed picks
    } cases[] = {
        {result({{a, 300}, {b, 250}, {c, 100}, {d, 90}, {e, 80}}, 4), 60, 2},
        {result({{a, 300}, {b, 250}, {c, 100}, {d, 90}, {e, 80}}, 4), 0, 1},
        {result({{a, -30000}, {b, -30001}, {c, -31000}, {d, -32000}, {e, -33000}}, 4), INT32_MAX,
         4},
        {result({{a, WinScore}, {b, 250}}, 4), 1000, 1},
        {result({{a, 300}, {b, LossScore}, {c, 290}}, 4), 1000, 1},
        {result({{a, 300}, {b, 290}}, 0), 1000, 1},
    };
    for (const auto& c : cases) {
        std::set<uint16_t> picked;
        for (uint64_t seed = 0; seed < 64; ++seed) {
            const Move m = chooseWithinMargin(c.r, c.margin, seed, 0x1234);
            picked.insert(m.packed());
            EXPECT_TRUE(m == chooseWithinMargin(c.r, c.margin, seed, 0x1234)) << "the same seed";
        }
        std::set<uint16_t> expected;
        for (size_t i = 0; i < c.choices; ++i) expected.insert(c.r.ranked[i].move.packed());
        EXPECT_EQ(picked, expected) << "margin " << c.margin;
    }
}
