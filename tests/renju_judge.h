#pragma once

// The slow judge of renju's forbidden points, on a plain grid of its own: the rule read square
// by square, as the international rules state it. The tests compare the engine's test with it,
// and the whole-game tools judge black's moves by it, as a manager does. It knows nothing of the
// engine's board.

#include <algorithm>
#include <vector>

// Threes are judged this many stones deep, as the engine does.
inline constexpr int RenjuJudgeDepth = 4;

// A board of its own: 0 empty, 1 black, 2 white; the edge outside. forbidden(x, y) tells
// whether black may not play the empty square (x, y).
class RenjuGrid {
public:
    explicit RenjuGrid(int n) : n_(n), cells_(static_cast<size_t>(n * n), 0) {}
    // With judgeReading, a three whose straight-four stone also makes five on another line is no
    // three: the foul test as the tournament judge reads it.
    void readAsTheJudge(bool judgeReading) { judgeReading_ = judgeReading; }
    int& at(int x, int y) { return cells_[static_cast<size_t>(y * n_ + x)]; }
    int get(int x, int y) const {
        return inside(x, y) ? cells_[static_cast<size_t>(y * n_ + x)] : -1;
    }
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
                            if (j != k && get(x + j * d[0], y + j * d[1]) == 1 &&
                                inFive(ex, ey, d, x + j * d[0], y + j * d[1]))
                                set.push_back(j);
                        if (std::find(sets.begin(), sets.end(), set) == sets.end())
                            sets.push_back(set);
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
                    bool straight = straightFour(x, y, d);
                    // The tournament judge's reading: no three where that stone is a five too.
                    if (judgeReading_)
                        for (auto& other : dirs)
                            if (&other != &d && run(ex, ey, other[0], other[1]) == 5)
                                straight = false;
                    at(ex, ey) = 0;
                    if (straight && (depth >= RenjuJudgeDepth || !forbidden(ex, ey, depth + 1)))
                        three = true;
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
    bool judgeReading_ = false;
};
