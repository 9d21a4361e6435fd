#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <vector>

#include "board/board.h"

// State the command loop keeps for the whole run: the one board and the stones of the last
// BOARD block, which are placed only when the next command word arrives.
struct ProtocolSession {
    std::unique_ptr<Board> board = std::make_unique<Board>(20);
    std::vector<Move> pendingStones;
    std::vector<int32_t> pendingWho;  // 1 the engine's own stone, 2 the opponent's
    bool replayPending = false;
};

// Reads commands from in and answers on out until END or the end of input.
void runCommandLoop(ProtocolSession& session, std::istream& in, std::ostream& out);

// The reply to ABOUT.
extern const char* const AboutLine;
