#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "movegen/score_sort.h"

using namespace quintet;

namespace {

bool byScore(const ScoredMove& a, const ScoredMove& b) { return a.score > b.score; }

// Distinct moves with scores from a small range, so that most lists are full of ties.
MoveList randomList(std::mt19937& rng, size_t n, int scores) {
    MoveList list(n);
    for (size_t i = 0; i < n; ++i)
        list[i] = ScoredMove{Move{static_cast<uint8_t>(i % 251), static_cast<uint8_t>(i / 251)},
                             static_cast<int32_t>(rng() % scores) - scores / 2};
    return list;
}

bool sameOrder(const MoveList& a, const MoveList& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.move == y.move && x.score == y.score;
    });
}

}  // namespace

TEST(SortByScore, HighestFirstWithEveryMoveKept) {
    std::mt19937 rng(3);
    for (size_t n : {0, 1, 2, 5, 16, 17, 40, 300}) {
        MoveList list = randomList(rng, n, 7);
        MoveList sorted = list;
        sortByScore(sorted);
        EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), byScore)) << n;
        auto key = [](const ScoredMove& m) { return m.move.packed() * 1000 + m.score; };
        std::vector<int> before, after;
        for (const ScoredMove& m : list) before.push_back(key(m));
        for (const ScoredMove& m : sorted) after.push_back(key(m));
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(before, after) << n;
    }
}

// Among equal scores the list's own order stays: the result is the one order that a stable
// sort gives, already sorted and reversed lists included; firstOfBest names its first move.
TEST(SortByScore, EqualScoresKeepTheirOrderAndTheFirstIsKnownUnsorted) {
    std::mt19937 rng(11);
    for (int round = 0; round < 3000; ++round) {
        const size_t n = round < 2000 ? rng() % 70 : rng() % 2000;
        const int scores = 1 + static_cast<int>(rng() % (round % 3 == 0 ? 3 : 60));
        MoveList list = randomList(rng, n, scores);
        if (round % 7 == 0) std::stable_sort(list.begin(), list.end(), byScore);  // already sorted
        if (round % 11 == 0) std::reverse(list.begin(), list.end());              // reversed
        MoveList ours = list, stable = list;
        sortByScore(ours);
        std::stable_sort(stable.begin(), stable.end(), byScore);
        ASSERT_TRUE(sameOrder(ours, stable)) << "round " << round << ", " << n << " moves";
        // A node that searches only the first move takes it from the unsorted list.
        if (n > 0) {
            ASSERT_TRUE(list[firstOfBest(list)].move == ours[0].move) << round;
        }
    }
}

TEST(SortByScore, AFixedListInItsOneOrder) {
    MoveList list;
    for (int32_t score : {3, 7, 3, LossScore, 7, WinScore, 3, LossScore})
        list.push_back(ScoredMove{Move{static_cast<uint8_t>(list.size() + 5), 9}, score});
    sortByScore(list);
    std::vector<int> xs;
    for (const ScoredMove& m : list) xs.push_back(m.move.x - 5);
    EXPECT_EQ(xs, (std::vector<int>{5, 1, 4, 0, 2, 6, 3, 7}));
}
