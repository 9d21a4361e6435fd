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
// - three stones: swap (take black) when white, the colour it would keep, stands worse, else
//   white's fourth stone;
// - five stones: swap (take black) when white stands worse, else white's sixth stone.
// The board is left as it was found.
struct Swap2Choice {
    bool swap = false;
    std::vector<Move> stones;
};

Swap2Choice chooseSwap2(Engine& e, Board& b);

}  // namespace quintet
