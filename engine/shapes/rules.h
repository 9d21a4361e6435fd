#pragma once

#include <cstdint>

#include "board/types.h"

namespace quintet {

// The rules (Rule, board/types.h) differ in what a run of stones wins (and, in renju, in the
// moves black may not make):
// - Freestyle: five or more in a row.
// - Standard: exactly five, for both players; six or more is an ordinary stone.
// - Caro: five, unless the opponent's stones block both of its ends (the edge is no block); six
//   or more whatever blocks them.
// - CaroExact: exactly five, unless blocked at both ends.
// - Renju: black (the first player) exactly five, white five or more.

// INFO rule's value is a bit set (1 exactly five, 2 the continuous game, 4 renju, 8 caro): 4 is
// renju, else 8 caro (with 1, exactly five), else 1 standard. The continuous-game bit changes no
// rule (the classic Windows manager and the Qt manager send 3 for exactly five and 6 for renju,
// each continuous); 2 alone is renju, as one board GUI family sends it; nothing set, freestyle.
Rule ruleFromInfo(int32_t value);

// Whether a run of `length` stones of the player wins under the rule, when the opponent's stones
// stand at both of its ends (bothEndsBlocked) or not.
constexpr bool runWins(Rule rule, Player player, int length, bool bothEndsBlocked) {
    switch (rule) {
        case Rule::Freestyle:
            return length >= 5;
        case Rule::Standard:
            return length == 5;
        case Rule::Caro:
            return length > 5 || (length == 5 && !bothEndsBlocked);
        case Rule::CaroExact:
            return length == 5 && !bothEndsBlocked;
        case Rule::Renju:
            return player == 1 ? length == 5 : length >= 5;
    }
    return false;
}

}  // namespace quintet
