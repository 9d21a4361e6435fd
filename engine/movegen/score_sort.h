#pragma once

#include <cstddef>

#include "board/types.h"

namespace quintet {

// Sorting of move lists by score, highest first, and among equal scores in the order the list
// had (a stable sort). The order among equal scores decides which move the search tries first,
// and so what it finds; this one is a total order that no compiler or standard library
// decides, so every build searches alike. Lists hold a few dozen moves and arrive partly
// ordered, where an insertion sort takes fewer steps than anything cleverer.
inline void sortByScore(ScoredMove* first, ScoredMove* last) {
    if (last - first < 2) return;
    for (ScoredMove* i = first + 1; i != last; ++i) {
        const ScoredMove value = *i;
        ScoredMove* hole = i;
        while (hole != first && hole[-1].score < value.score) {
            *hole = hole[-1];
            --hole;
        }
        *hole = value;
    }
}

inline void sortByScore(MoveList& list) { sortByScore(list.data(), list.data() + list.size()); }

// Where sortByScore would put the list's first move: its first move of the highest score.
inline size_t firstOfBest(const MoveList& list) {
    size_t best = 0;
    for (size_t i = 1; i < list.size(); ++i)
        if (list[i].score > list[best].score) best = i;
    return best;
}

}  // namespace quintet
