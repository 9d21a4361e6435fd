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
#include "movegen/generate.h"
#include "protocol/settings.h"
#include "protocol_driver.h"
#include "search/caches.h"
#include "search/think.h"
#include "shapes/forbidden.h"
#include "shapes/rules.h"

using namespace quintet;

namespace {

class RenjuTest : public testing::Test {
protected:
    void SetUp() override { setRule(Rule::Renju); }
    void TearDown() override {
        setRule(Rule::Freestyle);
        clearAllCaches();
        initSettings();
    }
};

// The slow judge, on a plain grid of its own (0 empty, 1 black, 2 white; the edge outside):
// the rule read square by square, as the international rules state it.
class Grid {
public:
    explicit Grid(int n) : n_(n), cells_(static_cast<size_t>(n * n), 0) {}
    int& at(int x, int y) { return cells_[static_cast<size_t>(y * n_ + x)]; }
    int get(int x, int y) const { return inside(x, y) ? cells_[static_cast<size_t>(y * n_ + x)] : -1; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < n_ && y < n_; }

    // The number of black stones in a row through (x, y) along (dx, dy), (x, y) counted.
    int run(int x, int y, int dx, int dy) const {
        int n = 1;
        for (int s : {1, -1})
            for (int k = 1; get(x + s * k * dx, y + s * k * dy) == 1; ++k) ++n;
        return n;
    }

    bool forbidden(int x, int y, int depth = 1) {
        static const int dirs[4][2] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}};
        at(x, y) = 1;
        bool five = false, overline = false;
        for (auto& d : dirs) {
            five |= run(x, y, d[0], d[1]) == 5;
            overline |= run(x, y, d[0], d[1]) >= 6;
        }
        bool result = false;
        if (!five) {
            int fours = 0, threes = 0;
            for (auto& d : dirs) {
                // Fours: the empty squares of the line that give exactly five through (x, y),
                // one four per set of four stones they complete.
                std::vector<std::vector<int>> sets;
                for (int k = -5; k <= 5; ++k) {
                    const int ex = x + k * d[0], ey = y + k * d[1];
                    if (k == 0 || get(ex, ey) != 0) continue;
                    at(ex, ey) = 1;
                    if (run(ex, ey, d[0], d[1]) == 5 && inFive(ex, ey, d, x, y)) {
                        std::vector<int> set;
                        for (int j = -4; j <= 4; ++j)
                            if (j != k && get(x + j * d[0], y + j * d[1]) == 1 && inFive(ex, ey, d, x + j * d[0], y + j * d[1]))
                                set.push_back(j);
                        if (std::find(sets.begin(), sets.end(), set) == sets.end()) sets.push_back(set);
                    }
                    at(ex, ey) = 0;
                }
                fours += static_cast<int>(sets.size());
                if (!sets.empty()) continue;
                // A three: one more stone, allowed, makes a straight four through (x, y).
                bool three = false;
                for (int k = -4; k <= 4 && !three; ++k) {
                    const int ex = x + k * d[0], ey = y + k * d[1];
                    if (k == 0 || get(ex, ey) != 0) continue;
                    at(ex, ey) = 1;
                    const bool straight = straightFour(x, y, d);
                    at(ex, ey) = 0;
                    if (straight && (depth >= MaxForbiddenDepth || !forbidden(ex, ey, depth + 1))) three = true;
                }
                threes += three;
            }
            result = overline || fours >= 2 || threes >= 2;
        }
        at(x, y) = 0;
        return result;
    }

private:
    // Whether (px, py) lies in the run of black stones through (x, y) along d.
    bool inFive(int x, int y, const int* d, int px, int py) const {
        for (int s : {1, -1})
            for (int k = 0; get(x + s * k * d[0], y + s * k * d[1]) == 1; ++k)
                if (x + s * k * d[0] == px && y + s * k * d[1] == py) return true;
        return false;
    }

    // Four black stones in a row through (x, y) along d, each end empty and making exactly five.
    bool straightFour(int x, int y, const int* d) const {
        if (run(x, y, d[0], d[1]) != 4) return false;
        int lo = 0, hi = 0;
        while (get(x + (lo - 1) * d[0], y + (lo - 1) * d[1]) == 1) --lo;
        while (get(x + (hi + 1) * d[0], y + (hi + 1) * d[1]) == 1) ++hi;
        for (int end : {lo - 1, hi + 1}) {
            const int beyond = end < lo ? end - 1 : end + 1;
            if (get(x + end * d[0], y + end * d[1]) != 0) return false;
            if (get(x + beyond * d[0], y + beyond * d[1]) == 1) return false;
        }
        return true;
    }

    int n_;
    std::vector<int> cells_;
};

Grid gridOf(const Board& b) {
    Grid g(b.size);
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
    auto b = boardFromRows(15, rows);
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

// Small positions, black to move: the squares forbidden to black, as x,y (the last rows hold
// white's stones, which make nothing).
TEST_F(RenjuTest, ForbiddenPointsOfSmallPositions) {
    const struct {
        const char* name;
        std::vector<std::string> rows;
        const char* forbidden;
    } cases[] = {
        {"an overline", {"", "", "", "", "..xxx.xx"}, "5,4"},
        {"a five is no overline", {"", "", "", "", "..xxx.x.o"}, ""},
        {"a double four", {"", "", "", "", ".......xxx", "..........x", "..........x", "..........x"},
         "10,4"},
        {"two fours on one line", {"", "", "", "", "..x.x.x.x"}, "5,4"},
        {"a double three", {"", "", "", "", "", "", ".......x", "......x.x", ".......x"}, "7,7"},
        {"a five overrides a double three",
         {"", "", ".......x", ".......x", ".......x", ".....x.x", "......x", ".....x.."}, ""},
        {"a three against the edge is no three", {"xx", "", "x", "x"}, ""},
        {"a three whose straight four would be a six",
         {"", "", "", "", "", "", ".......x", "..x..x....x", ".......x"}, ""},
    };
    for (const auto& c : cases) {
        auto b = renjuBoard(c.rows);
        EXPECT_EQ(names(forbiddenSquares(*b)), c.forbidden) << c.name;
        Grid g = gridOf(*b);
        for (Move m : forbiddenSquares(*b)) EXPECT_TRUE(g.forbidden(m.x - 5, m.y - 5)) << c.name;
    }
}

// The engine's test against the judge on random positions, the shapes' shortcut included: the
// same verdict for black on every empty square.
TEST_F(RenjuTest, TheTestAgreesWithTheJudge) {
    std::mt19937 rng(2026);
    int forbidden = 0;
    for (int position = 0; position < 400; ++position) {
        const int size = position % 2 ? 15 : 9;
        Board b(size);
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
        Grid g = gridOf(b);
        for (int x = 0; x < size; ++x)
            for (int y = 0; y < size; ++y) {
                if (g.get(x, y) != 0) continue;
                const bool judged = g.forbidden(x, y);
                ASSERT_EQ(forbiddenForBlack(b, at(x, y)), judged)
                    << "position " << position << " square " << x << "," << y;
                ASSERT_EQ(forbiddenForBlackByTheRule(b, at(x, y)), judged);
                forbidden += judged;
            }
    }
    EXPECT_GT(forbidden, 100) << "the positions hold forbidden points";
}

// yxshowforbid names the same points, two digits for x and two for y; none outside renju.
TEST_F(RenjuTest, YxshowforbidNamesThem) {
    ProtocolSession session;
    EXPECT_EQ(replyLines(session, "START 15\nINFO rule 4\nyxboard\n7,6,1\n0,0,2\n7,8,1\n0,2,2\n"
                                  "6,7,1\n0,4,2\n8,7,1\n0,6,2\n12,4,1\n14,14,2\ndone\nyxshowforbid\n"),
              (std::vector<std::string>{"OK", "FORBID 0707."}));
    EXPECT_EQ(replyLines(session, "INFO rule 2\nyxshowforbid\n"),
              std::vector<std::string>{"FORBID 0707."})
        << "rule 2 is renju too";
    EXPECT_EQ(replyLines(session, "INFO rule 1\nyxshowforbid\n"), std::vector<std::string>{"FORBID ."});
    EXPECT_EQ(replyLines(session, "INFO rule 4\nRESTART\nyxshowforbid\n"),
              (std::vector<std::string>{"OK", "FORBID ."}));
}

// Black never plays a forbidden point: here the one square that makes black's double three
// (and would win for a freestyle player) and the block of white's four that is forbidden.
TEST_F(RenjuTest, BlackNeverPlaysAForbiddenPoint) {
    setTurnTimeout(1000);
    EngineSettings.depthLimit = 4;
    // Black's double three at 7,7 would be its best move.
    auto b = renjuBoard({"", "", "", "", "", "", ".......x", "......x.x", ".......x"});
    ASSERT_FALSE(forbiddenSquares(*b).empty());
    const SearchResult r = think(*b);
    EXPECT_FALSE(r.move == at(7, 7));
    EXPECT_FALSE(forbiddenForBlackByTheRule(*b, r.move));

    // White's four along row 2 can only be blocked at 7,2, where black would make a double
    // three: black has lost, and says so.
    auto lost = renjuBoard({"", "", "..oooo.", ".......x", "", "", "", ".......x", "......x.x",
                            ".......x"});
    clearAllCaches();
    const SearchResult r2 = think(*lost);
    EXPECT_FALSE(forbiddenForBlackByTheRule(*lost, r2.move)) << r2.move.x - 5 << "," << r2.move.y - 5;
}
