#include "search/variety.h"

#include <algorithm>

namespace quintet {

namespace {

// Spreads the bits of a key over the whole word (an odd-multiply and xor-shift finalizer).
uint64_t mixed(uint64_t key) {
    key ^= key >> 31;
    key *= 0x7FB5D329728EA185ull;
    key ^= key >> 27;
    key *= 0x81DADEF4BC2DD44Dull;
    key ^= key >> 33;
    return key;
}

}  // namespace

Move chooseWithinMargin(const SearchResult& r, int32_t margin, uint64_t seed,
                        PositionHash position) {
    if (margin <= 0 || r.depth == 0 || r.ranked.empty() || !(r.ranked[0].move == r.move))
        return r.move;
    const int32_t best = r.ranked[0].score;
    if (isProof(best)) return r.move;
    // In 64 bits: a margin as large as INFO allows, below a negative best value, leaves int32.
    const int64_t lowest = int64_t{best} - margin;
    const size_t considered = std::min(r.ranked.size(), static_cast<size_t>(VarietyChoices));
    size_t within = 1;
    while (within < considered && r.ranked[within].score >= lowest &&
           !isProof(r.ranked[within].score))
        ++within;
    return r.ranked[mixed(seed ^ mixed(position)) % within].move;
}

}  // namespace quintet
