/*
 * Picks one Rule from a bit set, the first matching test deciding.
 */
#include "shapes/rules.h"

namespace quintet {

Rule ruleFromInfo(int32_t value) {
    // Must come first: -1 has every bit set and would read as renju.
    if (value < 0) return Rule::Freestyle;
    if (value & 4) return Rule::Renju;
    if (value & 8) return value & 1 ? Rule::CaroExact : Rule::Caro;
    if (value & 1) return Rule::Standard;
    if (value & 2) return Rule::Renju;
    return Rule::Freestyle;
}

}  // namespace quintet
