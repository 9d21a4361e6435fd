#pragma once

#include <string>

#include "board/board.h"

// Recomputes what the board derives from its squares (line words, proximity and the candidate
// bits, the square shapes, hash, side to move, history sizes) and describes the first
// difference; empty when everything agrees.
// The shape tallies are a running sum and cannot be recomputed; only their snapshot is checked.
std::string checkBoard(const Board& b);
