#pragma once

#include <algorithm>
#include <cstdint>

namespace quintet {

// How long a move may think, and how deep.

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

// The match clock. A search stops once the time left minus what it has spent is down to
// MatchReserveMs, and with no more than that left the engine answers at once. Each request takes
// at most a share of what is left beyond the reserve (1 / MovesAhead), so that the moves still to
// come keep time of their own, but never less than MinimumTurnMs. At ShortMatchClockMs or less the
// threat search is cut short too (ShortClockThreePlies).
inline constexpr int64_t MatchReserveMs = 200;
inline constexpr int64_t MovesAhead = 20;
inline constexpr int64_t MinimumTurnMs = 100;
inline constexpr int64_t ShortMatchClockMs = 5000;

// A request's budget: the manager's turn, or the clock's share when that is less. With an
// increment (INFO time_increment: what the clock gains after each move) the share gains it too,
// but never takes more than what is left beyond the reserve now.
constexpr int64_t turnBudgetFor(int64_t turnMs, int64_t timeLeftMs, int64_t incrementMs = 0) {
    const int64_t spare = timeLeftMs - MatchReserveMs;
    int64_t share = spare / MovesAhead;
    if (incrementMs > 0) share = std::min(share + incrementMs, spare);
    const int64_t clockShare = share < MinimumTurnMs ? MinimumTurnMs : share;
    return clockShare < turnMs ? clockShare : turnMs;
}

// The threat search: the attacker may play threes in its first ThreatThreePlies plies
// (ShortClockThreePlies under a short match clock), then fours only, ThreatDepthLimit plies in
// all (a short clock leaves the fours their plies).
inline constexpr int32_t ThreatThreePlies = 10;
inline constexpr int32_t ShortClockThreePlies = 4;
inline constexpr int32_t ThreatFourPlies = 2;
inline constexpr int32_t ThreatDepthLimit = ThreatThreePlies + ThreatFourPlies;

// The root keeps its best RootWidth candidates from the usual depth on.
inline constexpr int32_t RootWidth = 24;

// What one request may spend, from the manager's settings and the match time left.
// A search on the opponent's time (pondering) has none: it runs until it is stopped.
struct RequestLimits {
    int64_t budgetMs = 0;
    int32_t threatThreePlies = ThreatThreePlies;
    bool onOpponentsTime = false;
};
constexpr RequestLimits requestLimits(int64_t turnBudgetMs, int64_t timeLeftMs,
                                      int64_t incrementMs = 0) {
    return RequestLimits{turnBudgetFor(turnBudgetMs, timeLeftMs, incrementMs),
                         timeLeftMs <= ShortMatchClockMs ? ShortClockThreePlies : ThreatThreePlies};
}

inline constexpr RequestLimits ponderingLimits{INT64_MAX / 4, ThreatThreePlies, true};

// The usual depth of a request with this many stones on the board (deeper while time allows):
// 9 with five stones or fewer, 8 with fifteen or fewer, else 9.
constexpr int usualDepth(int stones) { return stones <= 5 ? 9 : stones <= 15 ? 8 : 9; }

// The deepening past the usual depth: as deep as GreatestDepth, and an iteration only started
// while the request has spent under DeepeningPercent of its budget (depth d + 1 finished in nine
// of ten cases where depth d had used under 0.3 of it, in half at 0.35 to 0.4).
inline constexpr int GreatestDepth = 20;
inline constexpr int64_t DeepeningPercent = 35;

// Whether an iteration of this depth may start, a request having spent elapsedMs of its
// budget: always up to the usual depth, past it while under the deepening share (a request
// with a depth of its own keeps to it, and its caller stops it there).
constexpr bool mayStartIteration(int depth, int usual, int64_t elapsedMs, int64_t budgetMs) {
    return depth <= usual || elapsedMs * 100 < budgetMs * DeepeningPercent;
}

}  // namespace quintet
