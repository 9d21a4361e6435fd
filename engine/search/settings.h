#pragma once

#include <cstdint>

namespace quintet {

// What the manager has told the engine and the limits the searches work under. All times are
// milliseconds. One process-wide record, read and written directly.
struct Settings {
    int64_t turnBudgetMs = 29990;
    int64_t matchTimeoutMs = 180000;
    int64_t timeLeftMs = 180000;
    int32_t boardSize = 15;
    int32_t threatThreePlies = 10;  // threat plies in which the attacker may play threes
    int32_t rootWidth = 24;         // root candidates kept from the usual depth on
    int32_t threatFourPlies = 2;    // further threat plies with fours only
    int32_t leafThreatSearch = 1;   // nonzero: depth-0 nodes may run the threat search
    int32_t threatPly = 1;          // 1 + plies below the threat-search root; 1 when idle
    int32_t threatDepthLimit = 0;   // the threat search gives up at this ply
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
};

// The deepest iteration INFO max_depth may ask for.
inline constexpr int32_t DeepestLimit = 30;

// The search limits as taken at start-up; only the turn budget changes afterwards.
struct SavedSearchSettings {
    int32_t threatFourPlies = 0;
    int32_t threatThreePlies = 0;
    int32_t rootWidth = 0;
    int64_t turnBudgetMs = 0;
};

extern Settings EngineSettings;
extern SavedSearchSettings SavedSettings;

// Puts both records in their start-up state: the initial values, the threat depth limit
// derived from them, and the saved copy.
void initSettings();

// Puts the saved search limits back into the record and derives the threat depth limit from
// them (the root driver, when time is plentiful again).
void restoreSearchSettings();

// INFO timeout_turn t: a move gets t - ReplyMarginMs (the rest is for the reply to reach the
// manager) once t is twice the margin, and half of t below that, so that the reply lands within
// the turn (a search may overrun its budget by a node's worth, and the reply takes its own
// time) and the budget never falls as t rises; never less than FastestTurnMs (a t of 0 asks for
// a move as fast as possible).
inline constexpr int64_t ReplyMarginMs = 170;
inline constexpr int64_t FastestTurnMs = 10;
constexpr int64_t budgetOfTurn(int64_t t) {
    const int64_t budget = t >= 2 * ReplyMarginMs ? t - ReplyMarginMs : t / 2;
    return budget < FastestTurnMs ? FastestTurnMs : budget;
}
void setTurnTimeout(int32_t timeoutMs);

// The match clock. A search stops once the time left minus what it has spent is down to
// MatchReserveMs, and with no more than that left the engine answers at once. Each request takes
// at most a share of what is left beyond the reserve (1 / MovesAhead), so that the moves still to
// come keep time of their own, but never less than MinimumTurnMs. At ShortMatchClockMs or less the
// threat search is cut short too.
inline constexpr int64_t MatchReserveMs = 200;
inline constexpr int64_t MovesAhead = 20;
inline constexpr int64_t MinimumTurnMs = 100;
inline constexpr int64_t ShortMatchClockMs = 5000;

// A request's budget: the manager's turn, or the clock's share when that is less.
constexpr int64_t turnBudgetFor(int64_t turnMs, int64_t timeLeftMs) {
    const int64_t share = (timeLeftMs - MatchReserveMs) / MovesAhead;
    const int64_t clockShare = share < MinimumTurnMs ? MinimumTurnMs : share;
    return clockShare < turnMs ? clockShare : turnMs;
}

}  // namespace quintet
