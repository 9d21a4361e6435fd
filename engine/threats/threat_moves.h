#pragma once

#include "board/board.h"

namespace quintet {

// Move lists of the threat search, for the side to move, sorted by score, highest first. Each
// call rescans the candidates; a tally that no candidate bears out is cleared on the way.
// All three fill the caller's (empty) list.

// Attacker: the forced replies, else every four and every open three that combines with
// another shape of the attacker.
void attackMovesWithThrees(Board& b, MoveList& out);
// Attacker: the forced replies, else the fours that go with a three.
void attackMovesFoursOnly(Board& b, MoveList& out);
// Defender: the forced replies, else the answers to the attacker's open three; nothing when
// the attacker threatens neither. True when the defender has lost: its only block of the
// attacker's five is a square it may not play (renju).
bool defenceMoves(Board& b, MoveList& out);

}  // namespace quintet
