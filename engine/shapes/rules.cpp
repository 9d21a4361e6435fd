#include "shapes/rules.h"

#include "shapes/shape_table.h"

namespace quintet {

Rule CurrentRule = Rule::Freestyle;

Rule ruleFromInfo(int32_t value) {
    if (value < 0) return Rule::Freestyle;
    if (value & (4 | 2)) return Rule::Renju;
    if (value & 8) return value & 1 ? Rule::CaroExact : Rule::Caro;
    if (value & 1) return Rule::Standard;
    return Rule::Freestyle;
}

void setRule(Rule rule) {
    CurrentRule = rule;
    ActiveSquareShapes = squareShapeTableFor(rule);
}

}  // namespace quintet
