#include "shapes/rules.h"
#include "shapes/weights.h"

namespace quintet {

namespace {

// Fitted by quintet-fit to the engine's own games (see the README, What it plays).
// The rows of the threat-level pairs stay rows.
// clang-format off
constexpr EvalTable Freestyle = {
    // the side to move's tallies, One to OpenFour
    {8, 31, 56, 194, 286, 675, 1661, 1763},
    // the other side's
    {0, -26, -64, -209, -294, -476, -1151, 33},
    // threat levels: the side to move's (rows) and the other side's
    {261, 190, 3, 731, -1018, 0,
     1669, 1664, 2000, 446, -1260, 0,
     1538, 1504, 1785, 422, -1630, 0,
     872, 759, 1127, 1611, 1768, 1467,
     655, 546, 663, 1181, 871, -1168,
     225, 359, 636, 371, 402, 0},
    // squares of each class, the side to move's
    {1091, 368, 657, 615, 179, 35, 119, 195, 64, 89, 83},
    // the other side's
    {-564, -208, -135, -390, -153, 14, -53, -154, -28, -50, -77},
};
// clang-format on

}  // namespace

const EvalTable& evalTableFor(Rule rule, Player toMove) {
    (void)rule;
    (void)toMove;
    return Freestyle;
}

}  // namespace quintet
