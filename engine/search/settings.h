#pragma once

#include <cstdint>

namespace quintet {

// What the manager has told the engine (INFO, and the defaults before it says anything). All
// times are milliseconds.
struct Settings {
    int64_t turnBudgetMs = 29990;  // a move's budget from INFO timeout_turn (budgetOfTurn)
    int64_t matchTimeoutMs = 180000;
    int64_t timeLeftMs = 180000;
    int64_t incrementMs = 0;  // INFO time_increment: what the match clock gains after each move
    // The deepest iteration of a request: INFO max_depth (or the bench's fixed depth); 0 the
    // usual rule, a depth by the stones on the board and deeper while time allows.
    int32_t depthLimit = 0;
    int64_t nodeLimit = 0;        // INFO max_node: nodes a request may search; 0 no limit
    int32_t rule = 0;             // INFO rule as the manager sent it
    int64_t cacheLimitBytes = 0;  // INFO hash_size: what the caches may hold; 0 no limit of its own
    int64_t maxMemoryBytes = 0;   // INFO max_memory: what the process may take; 0 no limit
    // INFO choice_margin and choice_seed: the levels below full strength choose among the best
    // moves within this margin of the best value (0: the best alone), by this seed.
    int32_t choiceMargin = 0;
    uint64_t choiceSeed = 0;
    int32_t threads = 1;  // INFO thread_num: search threads, 1 to MaxSearchThreads
    // Whether depth-0 nodes may run the threat search (from depth 2 on). Off, a node's value no
    // longer depends on the window it is searched with: the tests compare values so.
    bool leafThreats = true;
    // INFO pondering: after its move the engine searches on the opponent's time until the next
    // command comes.
    bool pondering = false;
};

// The deepest iteration INFO max_depth may ask for.
inline constexpr int32_t DeepestLimit = 30;

}  // namespace quintet
