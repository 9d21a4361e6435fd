#pragma once

#include <cstddef>
#include <utility>

#include "board/types.h"

// Sorting of move lists by score, highest first. The order among equal scores decides which of
// them the search tries first, and so what it finds: it must not depend on the compiler or the
// standard library. This is an introsort of its own, step for step the one of the GNU C++
// library (median-of-three pivot, unguarded partition, heap sort past twice log2 n levels,
// insertion sort of runs up to 16), so that every build orders every list alike.
namespace score_sort {

inline bool before(const ScoredMove& a, const ScoredMove& b) { return a.score > b.score; }

inline void pushHeap(ScoredMove* first, ptrdiff_t hole, ptrdiff_t top, ScoredMove value) {
    ptrdiff_t parent = (hole - 1) / 2;
    while (hole > top && before(first[parent], value)) {
        first[hole] = first[parent];
        hole = parent;
        parent = (hole - 1) / 2;
    }
    first[hole] = value;
}

inline void adjustHeap(ScoredMove* first, ptrdiff_t hole, ptrdiff_t len, ScoredMove value) {
    const ptrdiff_t top = hole;
    ptrdiff_t child = hole;
    while (child < (len - 1) / 2) {
        child = 2 * (child + 1);
        if (before(first[child], first[child - 1])) --child;
        first[hole] = first[child];
        hole = child;
    }
    if ((len & 1) == 0 && child == (len - 2) / 2) {
        child = 2 * (child + 1);
        first[hole] = first[child - 1];
        hole = child - 1;
    }
    pushHeap(first, hole, top, value);
}

inline void heapSort(ScoredMove* first, ScoredMove* last) {
    const ptrdiff_t len = last - first;
    if (len < 2) return;
    for (ptrdiff_t parent = (len - 2) / 2;; --parent) {
        adjustHeap(first, parent, len, first[parent]);
        if (parent == 0) break;
    }
    while (last - first > 1) {
        --last;
        const ScoredMove value = *last;
        *last = *first;
        adjustHeap(first, 0, last - first, value);
    }
}

inline void moveMedianToFirst(ScoredMove* result, ScoredMove* a, ScoredMove* b, ScoredMove* c) {
    if (before(*a, *b)) {
        if (before(*b, *c)) std::swap(*result, *b);
        else if (before(*a, *c)) std::swap(*result, *c);
        else std::swap(*result, *a);
    } else if (before(*a, *c)) {
        std::swap(*result, *a);
    } else if (before(*b, *c)) {
        std::swap(*result, *c);
    } else {
        std::swap(*result, *b);
    }
}

inline ScoredMove* partition(ScoredMove* first, ScoredMove* last, const ScoredMove* pivot) {
    while (true) {
        while (before(*first, *pivot)) ++first;
        --last;
        while (before(*pivot, *last)) --last;
        if (!(first < last)) return first;
        std::swap(*first, *last);
        ++first;
    }
}

inline void introsortLoop(ScoredMove* first, ScoredMove* last, int depthLimit) {
    while (last - first > 16) {
        if (depthLimit == 0) return heapSort(first, last);
        --depthLimit;
        ScoredMove* mid = first + (last - first) / 2;
        moveMedianToFirst(first, first + 1, mid, last - 1);
        ScoredMove* cut = partition(first + 1, last, first);
        introsortLoop(cut, last, depthLimit);
        last = cut;
    }
}

// Shifts *last down into the sorted run before it; something before it stops the run.
inline void linearInsert(ScoredMove* last) {
    const ScoredMove value = *last;
    ScoredMove* next = last - 1;
    while (before(value, *next)) {
        *last = *next;
        last = next;
        --next;
    }
    *last = value;
}

inline void insertionSort(ScoredMove* first, ScoredMove* last) {
    if (first == last) return;
    for (ScoredMove* i = first + 1; i != last; ++i) {
        if (before(*i, *first)) {
            const ScoredMove value = *i;
            for (ScoredMove* j = i; j != first; --j) *j = *(j - 1);
            *first = value;
        } else {
            linearInsert(i);
        }
    }
}

inline int floorLog2(ptrdiff_t n) {
    int k = 0;
    while (n > 1) {
        n >>= 1;
        ++k;
    }
    return k;
}

}  // namespace score_sort

// Highest score first; ties in the order the introsort leaves them.
inline void sortByScore(ScoredMove* first, ScoredMove* last) {
    using namespace score_sort;
    if (last - first < 2) return;
    introsortLoop(first, last, 2 * floorLog2(last - first));
    if (last - first > 16) {
        insertionSort(first, first + 16);
        for (ScoredMove* i = first + 16; i != last; ++i) linearInsert(i);
    } else {
        insertionSort(first, last);
    }
}

inline void sortByScore(MoveList& list) { sortByScore(list.data(), list.data() + list.size()); }
