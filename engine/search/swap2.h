#pragma once

#include <vector>

#include "board/board.h"
#include "search/engine.h"

namespace quintet {

// The engine's part in a swap2 opening, for a board that holds the stones placed so far in play
// order (none, three or five), chosen from the engine's own search values within the turn's
// time:
// - no stones: three stones to propose (black, white, black), the opening it judges closest to
//   even among a few dozen around the centre;
// - three stones: swap (take black) when white, the colour it would keep, stands worse by more
//   than BalanceMargin; two stones, white's fourth and a black fifth, when white's value is
//   within the margin of even (the opponent then chooses its colour in a position the engine
//   judges balanced: black's fifth is the reply among its best few that leaves the game nearest
//   even); else white's fourth stone;
// - five stones: swap (take black) when white stands worse, else white's sixth stone.
// The board is left as it was found.
inline constexpr int32_t BalanceMargin = 150;

struct Swap2Choice {
    bool swap = false;
    std::vector<Move> stones;
};

Swap2Choice chooseSwap2(Engine& e, Board& b);

}  // namespace quintet
