#pragma once

#include <string>
#include <string_view>

namespace quintet {

// Renju's forbidden points of a position given as text, for a board kept outside the engine
// (the page's): the board size, then each move as x,y in play order, black first, all apart by
// spaces ("15 7,7 8,8 7,8"). The answer names each point the rules forbid to black, whoever is
// to move, in scan order (x, then y) as x,y,shape with the shape "overline", "double-four" or
// "double-three", apart by spaces ("" when there is none); a text that is no position is
// answered "ERROR " and what is wrong with it.
std::string foulsOfPosition(std::string_view position);

}  // namespace quintet
