// quintet-soak: many games between two engine processes that are reused from game to game,
// as a command-line runner does. Reports how close each reply came to the manager's limit and
// how large the engines grew, and fails when a reply passed min(timeout_turn, time_left) or
// an engine passed 300 MiB.
//
//   quintet-soak [--games N] [--turn MS] [--time-left MS] [--size N] [--seed N]
//                [--engine COMMAND] [--opponent COMMAND]
//                [--engine-info "KEY VALUE,..."] [--opponent-info "KEY VALUE,..."]
//                [--yxstop PERCENT] [--swap2 1] [--report-depths 1] [--match MS] [--rule N]
//                [--scores FILE] [--paired 1] [--record FILE] [--openings FILE]
//
// --time-left sends that time_left before every move (match time pressure) instead of a
// running match clock; --match sets the match clock (by default 100,000 turns' worth, no
// pressure at all), which runs down as a manager's does: a side whose clock runs out loses on
// time. The engines are the build's own, or $QUINTET_ENGINE / $QUINTET_OPPONENT,
// or the commands given (words split at blanks); they take the first move in turn, and the
// openings (one to four stones near the centre) follow from --seed. --engine-info and
// --opponent-info send INFO lines of their own to one side after every START (a strength
// level: "max_depth 2", "max_node 100000"). --yxstop sends YXSTOP at a random moment of that
// share of the replies, as a runner does when a turn's time is up. --swap2 1 opens every game
// with swap2 between the two engines instead of a random opening. --report-depths 1 turns both
// engines' search reports on and counts, per engine, the replies of 400 ms or more (not forced
// moves) whose last report names depth 0 (nothing finished) or that had no report at all, and
// the games in which an engine claimed a win (score win) and did not win, printing each such
// game's stones. --rule N plays under
// INFO rule N, judged as the tournament judge does. --scores FILE (reports on) adds a line per
// valued reply of every decided game to FILE: the mean score of the reply's last two report
// lines from the replier's side, and 1, 0.5 or 0 as it won, drew or lost (the data of the
// page's win chances). --paired 1 plays each opening twice, the engines swapping colours,
// board sizes alternating every two games: the way to compare two builds. The last line is the
// first engine's score. --openings FILE takes the paired openings from FILE in order (a line
// each: the board size, then the stones as x,y in the order played), each played twice, from
// the one numbered --seed on, a number each (--seed 3 plays the file's openings 3, 4, 5, ...,
// counting from 0, round the file). --record FILE adds a line per finished game to FILE: the board
// size, the rule, the winner (1 the first player, 2 the second, 0 a draw), then the stones in the
// order played, the opening's first (the data of the evaluation's fitting).

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine_command.h"
#include "match.h"

namespace {

constexpr int64_t PeakLimitBytes = 300ll * 1024 * 1024;

int usage() {
    std::printf(
        "usage: quintet-soak [--games N] [--turn MS] [--time-left MS] [--size N] "
        "[--seed N] [--engine COMMAND] [--opponent COMMAND] [--engine-info INFO] "
        "[--opponent-info INFO] [--yxstop PERCENT] [--swap2 1] [--report-depths 1] "
        "[--match MS] [--rule N] [--scores FILE] [--paired 1] [--record FILE] "
        "[--openings FILE]\n");
    return 2;
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::string word;
    for (char c : text + ' ') {
        if (c != ' ') {
            word += c;
        } else if (!word.empty()) {
            out.push_back(word);
            word.clear();
        }
    }
    return out;
}

std::vector<Square> randomOpening(std::mt19937& rng, int size) {
    std::vector<Square> opening;
    const int centre = size / 2;
    const int stones = 1 + static_cast<int>(rng() % 4);
    while (static_cast<int>(opening.size()) < stones) {
        const Square s{centre + static_cast<int>(rng() % 5) - 2,
                       centre + static_cast<int>(rng() % 5) - 2};
        bool taken = false;
        for (const Square& o : opening) taken |= o.x == s.x && o.y == s.y;
        if (!taken) opening.push_back(s);
    }
    return opening;
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);  // an engine that dies fails its game, not the tool
    int games = 10, size = 0;
    int64_t turn = 1000, timeLeft = -1, match = -1;
    int rule = 0;
    unsigned seed = 20261220;
    std::vector<std::string> first = engineCommand(), second = opponentCommand();
    std::string infoOf[2];
    int yxstopPercent = 0;
    bool swap2 = false, reportDepths = false, paired = false;
    std::string scoresPath, recordPath, openingsPath;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const long long value = std::atoll(argv[i + 1]);
        if (arg == "--games") games = static_cast<int>(value);
        else if (arg == "--turn") turn = value;
        else if (arg == "--time-left") timeLeft = value;
        else if (arg == "--match") match = value;
        else if (arg == "--rule") rule = static_cast<int>(value);
        else if (arg == "--size") size = static_cast<int>(value);
        else if (arg == "--seed") seed = static_cast<unsigned>(value);
        else if (arg == "--engine") first = words(argv[i + 1]);
        else if (arg == "--opponent") second = words(argv[i + 1]);
        else if (arg == "--engine-info") infoOf[0] = argv[i + 1];
        else if (arg == "--opponent-info") infoOf[1] = argv[i + 1];
        else if (arg == "--yxstop") yxstopPercent = static_cast<int>(value);
        else if (arg == "--swap2") swap2 = value != 0;
        else if (arg == "--report-depths") reportDepths = value != 0;
        else if (arg == "--scores") scoresPath = argv[i + 1];
        else if (arg == "--paired") paired = value != 0;
        else if (arg == "--record") recordPath = argv[i + 1];
        else if (arg == "--openings") openingsPath = argv[i + 1];
        else return usage();
    }
    if (argc % 2 == 0 || games < 1 || turn < 0 || first.empty() || second.empty()) return usage();

    // The openings of a file: the size, then the stones.
    std::vector<std::pair<int, std::vector<Square>>> fileOpenings;
    if (!openingsPath.empty()) {
        std::ifstream in(openingsPath);
        for (std::string line; std::getline(in, line);) {
            std::istringstream fields(line);
            int n = 0;
            if (!(fields >> n) || n < 6 || n > 22) continue;
            std::vector<Square> stones;
            for (std::string w; fields >> w;) {
                Square sq{-1, -1};
                if (std::sscanf(w.c_str(), "%d,%d", &sq.x, &sq.y) == 2) stones.push_back(sq);
            }
            fileOpenings.push_back({n, stones});
        }
        if (fileOpenings.empty()) return usage();
        paired = true;
    }

    EngineProcess a(first, false), b(second, false);
    if (!a.started() || !b.started()) return 1;
    std::mt19937 rng(seed);
    int wins = 0, losses = 0;
    int64_t peakOf[2] = {0, 0};    // of the first and the second engine
    std::vector<int64_t> margins;  // reply time minus limit, per reply
    int64_t peak = 0;
    int fives = 0, onTime = 0, failures = 0, stops = 0, fouls = 0;
    int unreported[2] = {0, 0}, depthZero[2] = {0, 0}, reported[2] = {0, 0};
    int64_t depthSum[2] = {0, 0}, depthCount[2] = {0, 0};
    double worstShare = 0;
    int64_t leastLeft[2] = {INT64_MAX, INT64_MAX};  // of the first and the second engine
    int falseClaims[2] = {0, 0};                    // games claimed won and not won
    FILE* scores = nullptr;
    if (!scoresPath.empty()) {
        scores = std::fopen(scoresPath.c_str(), "a");
        if (!scores) return usage();
        reportDepths = true;
    }
    FILE* record = nullptr;
    if (!recordPath.empty() && !(record = std::fopen(recordPath.c_str(), "a"))) return usage();
    if (reportDepths)
        for (std::string& info : infoOf)
            info = info.empty() ? "show_detail 1" : info + ",show_detail 1";
    std::vector<Square> pairedOpening;
    for (int g = 0; g < games; ++g) {
        const auto* fromFile =
            fileOpenings.empty()
                ? nullptr
                : &fileOpenings[(seed + static_cast<unsigned>(g / 2)) % fileOpenings.size()];
        const int sizeOfGame = fromFile ? fromFile->first
                               : size   ? size
                               : paired ? ((g / 2) % 2 ? 20 : 15)
                                        : (g % 2 ? 20 : 15);
        MatchRules rules = matchRules(sizeOfGame, turn, match >= 0 ? match : 100000 * turn);
        if (timeLeft >= 0) rules.fixedTimeLeft = timeLeft;
        rules.yxstopPercent = yxstopPercent;
        rules.rule = rule;
        rules.stopSeed = seed + static_cast<unsigned>(g);
        if (!startGame(a, rules, infoOf[0]) || !startGame(b, rules, infoOf[1])) {
            std::printf("game %d: no OK to START\n", g + 1);
            return 1;
        }
        // Sizes alternate every game, the first move every two, so each engine opens on both;
        // paired, each opening is played by both engines as the first player.
        const bool swap = paired ? g % 2 == 1 : (g / 2) % 2 == 1;
        EngineProcess* order[2] = {swap ? &b : &a, swap ? &a : &b};
        std::vector<Square> opening;
        GameResult r;
        if (swap2) {
            const std::optional<Swap2Opening> o = swap2Opening(order, rules, r);
            if (o) {
                opening = o->stones;
                if (o->nextToMove == 1) std::swap(order[0], order[1]);
            }
        } else if (fromFile) {
            opening = fromFile->second;
        } else if (paired) {
            if (g % 2 == 0) pairedOpening = randomOpening(rng, rules.boardSize);
            opening = pairedOpening;
        } else {
            opening = randomOpening(rng, rules.boardSize);
        }
        if (r.error.empty()) {
            const std::vector<ReplyRecord> openingReplies = r.replies;
            r = playGame(order, rules, opening, true);
            r.replies.insert(r.replies.begin(), openingReplies.begin(), openingReplies.end());
        }
        if (!r.error.empty()) {
            std::printf("game %d: %s\n", g + 1, r.error.c_str());
            ++failures;
        }
        fives += r.five;
        fouls += r.foul;
        stops += r.stopsSent;
        onTime += r.onTime;
        if (r.winner >= 0) (order[r.winner] == &a ? wins : losses) += 1;
        bool claimed[2] = {false, false};
        for (const ReplyRecord& reply : r.replies) claimed[reply.side] |= reply.claimsWin;
        for (int side = 0; side < 2; ++side) {
            if (!claimed[side] || r.winner == side) continue;
            ++falseClaims[order[side] == &a ? 0 : 1];
            // The game, for replaying the position of the first claim: its stones in play order.
            std::string stones;
            for (const Square& s : r.stones) stones += " " + moveText(s);
            size_t reply = 0;
            while (!(r.replies[reply].side == side && r.replies[reply].claimsWin)) ++reply;
            std::printf(
                "game %d: the %s engine claimed a win (its reply %zu of the game's) and did "
                "not win; the stones in play order, the opening's %zu first:%s\n",
                g + 1, order[side] == &a ? "first" : "second", reply + 1, opening.size(),
                stones.c_str());
        }
        // Every valued reply of a decided game: the replier's steady score and whether it won.
        if (scores && (r.winner >= 0 || r.full))
            for (const ReplyRecord& reply : r.replies)
                if (reply.hasSteady)
                    std::fprintf(scores, "%.1f %.1f\n", reply.steadyScore,
                                 r.winner < 0             ? 0.5
                                 : r.winner == reply.side ? 1.0
                                                          : 0.0);
        if (record && r.error.empty() && (r.winner >= 0 || r.full)) {
            // The winner as a player: the side that moved first in the game is player 1.
            const int firstSide = opening.size() % 2 == 0 ? 0 : 1;
            const int winner = r.winner < 0 ? 0 : r.winner == firstSide ? 1 : 2;
            std::fprintf(record, "%d %d %d", rules.boardSize, rule, winner);
            for (const Square& s : r.stones) std::fprintf(record, " %d,%d", s.x, s.y);
            std::fprintf(record, "\n");
            std::fflush(record);
        }
        for (const ReplyRecord& reply : r.replies) {
            margins.push_back(reply.tookMs - reply.limitMs);
            const int engine = order[reply.side] == &a ? 0 : 1;
            // A reply with no report or one at depth 0 finished no iteration; one that came
            // at once was a forced move, which needs none.
            ++reported[engine];
            const bool searched = reply.tookMs >= 400;
            unreported[engine] += reply.reportedDepth < 0 && searched;
            depthZero[engine] += reply.reportedDepth == 0 && searched;
            if (reply.reportedDepth > 0) {
                depthSum[engine] += reply.reportedDepth;
                ++depthCount[engine];
            }
            if (reply.limitMs > 0)
                worstShare = std::max(worstShare, static_cast<double>(reply.tookMs) /
                                                      static_cast<double>(reply.limitMs));
        }
        peak = std::max({peak, r.peakResident[0], r.peakResident[1]});
        for (int side = 0; side < 2; ++side) {
            const int engine = order[side] == &a ? 0 : 1;
            leastLeft[engine] = std::min(leastLeft[engine], r.leastTimeLeft[side]);
        }
        const int64_t peakA = r.peakResident[order[0] == &a ? 0 : 1];
        const int64_t peakB = r.peakResident[order[0] == &a ? 1 : 0];
        peakOf[0] = std::max(peakOf[0], peakA);
        peakOf[1] = std::max(peakOf[1], peakB);
        std::printf("game %d: %d moves%s, peak resident %.0f / %.0f MiB (first / second engine)\n",
                    g + 1, r.moves,
                    r.five     ? ", won by a five"
                    : r.onTime ? ", lost on time"
                    : r.foul   ? ", lost by a forbidden point"
                    : r.full   ? ", drawn"
                               : "",
                    peakA / 1048576.0, peakB / 1048576.0);
        std::fflush(stdout);
    }
    if (scores) std::fclose(scores);
    if (record) std::fclose(record);
    for (EngineProcess* e : {&a, &b}) {
        e->send("END");
        if (e->waitForExit(1000) != 0) ++failures;
    }

    const int falls = a.residentFalls() + b.residentFalls();
    std::sort(margins.begin(), margins.end());
    const int64_t worst = margins.empty() ? 0 : margins.back();
    const int64_t median = margins.empty() ? 0 : margins[margins.size() / 2];
    std::printf(
        "turn %lld ms%s: %d games (%d won by a five, %d lost on time), %zu replies; reply time "
        "minus limit: worst %+lld ms, median %+lld ms; peak resident %.0f MiB, which fell by 64 "
        "MiB or more %d times\n",
        static_cast<long long>(turn),
        timeLeft >= 0 ? (", time_left " + std::to_string(timeLeft) + " ms").c_str() : "", games,
        fives, onTime, margins.size(), static_cast<long long>(worst),
        static_cast<long long>(median), peak / 1048576.0, falls);
    if (yxstopPercent > 0) std::printf("YXSTOP sent during %d replies\n", stops);
    if (rule != 0) std::printf("rule %d: %d games lost by a forbidden point\n", rule, fouls);
    if (reportDepths)
        std::printf("games claimed won (score win) and not won: first engine %d, second %d\n",
                    falseClaims[0], falseClaims[1]);
    if (reportDepths)
        for (int engine = 0; engine < 2; ++engine)
            std::printf(
                "%s engine: %d replies; after 400 ms or more of thought, %d without a "
                "report line, %d reported at depth 0; mean depth of the searched replies "
                "%.2f\n",
                engine == 0 ? "first" : "second", reported[engine], unreported[engine],
                depthZero[engine],
                depthCount[engine] > 0 ? static_cast<double>(depthSum[engine]) /
                                             static_cast<double>(depthCount[engine])
                                       : 0.0);
    std::printf("the longest reply took %.0f%% of its limit\n", 100 * worstShare);
    if (match >= 0)
        std::printf("least match time left: first engine %lld ms, second %lld ms\n",
                    static_cast<long long>(leastLeft[0]), static_cast<long long>(leastLeft[1]));
    std::printf("peak resident of the first engine %.0f MiB, of the second %.0f MiB\n",
                peakOf[0] / 1048576.0, peakOf[1] / 1048576.0);
    const int draws = games - wins - losses;
    std::printf("score of the first engine: %d wins, %d losses, %d draws of %d games (%.1f%%)\n",
                wins, losses, draws, games, 100.0 * (wins + 0.5 * draws) / games);
    const bool late = worst > 0;
    if (late) std::printf("FAIL: a reply came after the limit\n");
    if (peak > PeakLimitBytes) std::printf("FAIL: an engine passed 300 MiB\n");
    if (fouls > 0) std::printf("FAIL: a forbidden point was played\n");
    return failures || late || fouls || peak > PeakLimitBytes ? 1 : 0;
}
