#include "search/swap2.h"

#include <algorithm>
#include <cstdlib>

#include "search/think.h"

namespace quintet {

namespace {

// Each proposed opening is searched this deep, and all of them within this share of the turn.
constexpr int ProposalDepth = 4;
constexpr int64_t ProposalShareDivisor = 2;

// Black's fifth stone is chosen among this many of its best replies.
constexpr int BalancingCandidates = 4;

// What the engine's part of the opening may spend: the turn, within the match clock.
int64_t swap2Budget(const Engine& e) {
    return std::max<int64_t>(std::min(e.settings.turnBudgetMs, e.settings.timeLeftMs - 1000), 0);
}

// The searches of positions that are not on the board (a proposed opening, black's fifth after
// the engine's own fourth) are not reported: a display would show squares of another position.
class QuietReports {
public:
    explicit QuietReports(Engine& e)
        : e_(e), progress_(std::move(e.progress)), rootWatch_(std::move(e.rootWatch)) {
        e.progress = nullptr;
        e.rootWatch = nullptr;
    }
    ~QuietReports() {
        e_.progress = std::move(progress_);
        e_.rootWatch = std::move(rootWatch_);
    }
    QuietReports(const QuietReports&) = delete;
    QuietReports& operator=(const QuietReports&) = delete;

private:
    Engine& e_;
    ProgressReport progress_;
    RootWatch rootWatch_;
};

struct Opening {
    Move white, black;
};

// White beside the centre stone (straight or diagonal: every other placing is one of these
// turned or mirrored), the second black stone within two squares of the centre, nearest
// first.
std::vector<Opening> openingsAround(Move centre) {
    std::vector<Opening> openings;
    auto offset = [&](int dx, int dy) {
        return Move{static_cast<uint8_t>(centre.x + dx), static_cast<uint8_t>(centre.y + dy)};
    };
    for (auto [wx, wy] : {std::pair{1, 0}, {1, 1}})
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy) {
                if ((dx == 0 && dy == 0) || (dx == wx && dy == wy)) continue;
                openings.push_back(Opening{offset(wx, wy), offset(dx, dy)});
            }
    auto distance = [&](const Opening& o) {
        const int dx = std::abs(o.black.x - centre.x), dy = std::abs(o.black.y - centre.y);
        return std::max(dx, dy) * 8 + dx + dy;
    };
    std::stable_sort(openings.begin(), openings.end(),
                     [&](const Opening& a, const Opening& b) { return distance(a) < distance(b); });
    return openings;
}

Swap2Choice propose(Engine& e, Board& b) {
    const uint8_t c = static_cast<uint8_t>(b.size / 2 + BorderWidth);
    const Move centre{c, c};
    const int64_t start = e.clock.now();
    const int64_t budget = swap2Budget(e) / ProposalShareDivisor;
    ThinkOptions options;
    options.depthLimit = ProposalDepth;
    options.deadline = start + budget;

    const QuietReports quiet(e);
    Swap2Choice choice;
    int64_t closest = INT64_MAX;
    for (const Opening& o : openingsAround(centre)) {
        if (!b.inPlayingArea(o.black.x, o.black.y) || !b.inPlayingArea(o.white.x, o.white.y))
            continue;
        make(b, centre, b.sideToMove);
        make(b, o.white, b.sideToMove);
        make(b, o.black, b.sideToMove);
        const SearchResult r = think(e, b, options);
        unmake(b);
        unmake(b);
        unmake(b);
        if (r.depth == 0 && !choice.stones.empty()) break;  // out of time before a value
        // The value for white to move: the opening closest to even, the first on a tie.
        const int64_t distance = std::abs(static_cast<int64_t>(r.steadyScore));
        if (distance < closest) {
            closest = distance;
            choice.stones = {centre, o.white, o.black};
        }
        if (e.clock.now() >= options.deadline) break;
    }
    return choice;
}

// Black's fifth stone after white's fourth: of black's best few replies (each searched for its
// value), the one whose value is nearest even.
Move balancingFifth(Engine& e, Board& b, int64_t deadline) {
    const QuietReports quiet(e);
    ThinkOptions options;
    options.bestCount = BalancingCandidates;
    options.deadline = deadline;
    const SearchResult r = think(e, b, options);
    Move fifth = r.move;
    int32_t nearest = INT32_MAX;
    for (size_t i = 0; i < r.ranked.size() && i < static_cast<size_t>(BalancingCandidates); ++i) {
        const int32_t distance = std::abs(r.ranked[i].score);
        if (distance < nearest) {
            nearest = distance;
            fifth = r.ranked[i].move;
        }
    }
    return fifth;
}

}  // namespace

Swap2Choice chooseSwap2(Engine& e, Board& b) {
    if (b.stoneCount() == 0) return propose(e, b);
    // White is to move after three stones and after five: white's value decides. After three,
    // the first search takes half the turn, so that black's fifth may have the rest.
    const bool mayPlaceTwo = b.stoneCount() == 3;
    ThinkOptions first;
    const int64_t budget = swap2Budget(e);
    const int64_t start = e.clock.now();
    if (mayPlaceTwo) first.deadline = start + budget / 2;
    const SearchResult r = think(e, b, first);
    Swap2Choice choice;
    if (r.move == NoMove || r.steadyScore < (mayPlaceTwo ? -BalanceMargin : 0)) {
        choice.swap = true;
    } else if (mayPlaceTwo && r.steadyScore <= BalanceMargin && !isProof(r.score)) {
        make(b, r.move, b.sideToMove);
        const Move fifth = balancingFifth(e, b, start + budget);
        unmake(b);
        choice.stones = {r.move};
        if (!(fifth == NoMove)) choice.stones.push_back(fifth);
    } else {
        choice.stones = {r.move};
    }
    return choice;
}

}  // namespace quintet
