#pragma once

// Driving engine processes the way tournament managers do: start one, talk to it through
// pipes with time limits, play whole games between two of them. POSIX only. Used by the
// whole-game tests and by the soak tool.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "renju_judge.h"

using MatchClock = std::chrono::steady_clock;

inline int64_t millisSince(MatchClock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(MatchClock::now() - start).count();
}

class EngineProcess {
public:
    EngineProcess(const std::vector<std::string>& command, bool crlf) : crlf_(crlf) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // The test and tool binaries ignore SIGPIPE; an engine starts as a manager starts it,
            // with the default (an ignored signal would otherwise pass through exec).
            signal(SIGPIPE, SIG_DFL);
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[0]);
            close(in[1]);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv;
            for (const std::string& w : command) argv.push_back(const_cast<char*>(w.c_str()));
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toEngine_ = in[1];
        fromEngine_ = out[0];
    }
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    ~EngineProcess() {
        if (toEngine_ >= 0) close(toEngine_);
        if (fromEngine_ >= 0) close(fromEngine_);
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    bool started() const { return pid_ > 0; }

    bool send(const std::string& line) { return sendRaw(line + (crlf_ ? "\r\n" : "\n")); }

    // The bytes as they are, with no line end added.
    bool sendRaw(const std::string& text) {
        return write(toEngine_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }

    // The next line, or nothing if none comes within the time. While it waits, the resident
    // size of the process is sampled every 20 ms into peakResident, when given.
    std::optional<std::string> readLine(int64_t timeoutMs, int64_t* peakResident = nullptr) {
        const auto start = MatchClock::now();
        while (true) {
            if (peakResident) sampleResident(*peakResident);
            const size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            const int64_t left = timeoutMs - millisSince(start);
            if (left <= 0) return std::nullopt;
            pollfd p{fromEngine_, POLLIN, 0};
            const int64_t wait = peakResident ? std::min<int64_t>(left, 20) : left;
            if (poll(&p, 1, static_cast<int>(wait)) <= 0) continue;
            char chunk[4096];
            const ssize_t n = read(fromEngine_, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

    // Exit status once the process ends within the time, else -1.
    int waitForExit(int timeoutMs) {
        const auto start = MatchClock::now();
        while (millisSince(start) < timeoutMs) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(2000);
        }
        return -1;
    }

    // Times the resident size fell by 64 MiB or more from one sample to the next: the engine
    // emptied its caches.
    int residentFalls() const { return falls_; }

    // Resident size of the process in bytes, from /proc (0 where there is none).
    int64_t residentBytes() const {
        std::ifstream statm("/proc/" + std::to_string(pid_) + "/statm");
        long long pages = 0, resident = 0;
        if (!(statm >> pages >> resident)) return 0;
        return resident * sysconf(_SC_PAGESIZE);
    }

private:
    void sampleResident(int64_t& peak) {
        const int64_t now = residentBytes();
        if (now + (64ll << 20) <= lastResident_) ++falls_;
        lastResident_ = now;
        peak = std::max(peak, now);
    }

    bool crlf_;
    int64_t lastResident_ = 0;
    int falls_ = 0;
    pid_t pid_ = -1;
    int toEngine_ = -1, fromEngine_ = -1;
    bool exited_ = false;
    std::string buffer_;
};

struct MatchRules {
    int boardSize = 15;
    int rule = 0;  // INFO rule: what wins is judged by it
    int64_t turnMs = 1000;
    int64_t matchMs = 180000;
    int64_t toleranceMs = 1000;
    // When set, time_left is this value before every move instead of the match clock.
    std::optional<int64_t> fixedTimeLeft;
    // The share of replies (in percent) during which the manager sends YXSTOP at a random
    // moment of the turn, as a runner does when a turn's time is up; the moments follow from
    // stopSeed.
    int yxstopPercent = 0;
    unsigned stopSeed = 1;
};

inline MatchRules matchRules(int size, int64_t turnMs, int64_t matchMs) {
    MatchRules rules;
    rules.boardSize = size;
    rules.turnMs = turnMs;
    rules.matchMs = matchMs;
    return rules;
}

struct Square {
    int x, y;
};

// The next line that is not a MESSAGE or DEBUG line (a manager shows those and reads on).
// What the search reports before a reply said: the depth of the last report line (MESSAGE
// depth D ...; -1 when none came), whether it claimed a win (score win), and the mean of the
// numeric scores of its last two depth lines (the value a GUI shows steadily; numericScores
// counts them, up to 2).
struct ReportSeen {
    int depth = -1;
    bool claimsWin = false;
    int numericScores = 0;
    int lastScores[2] = {0, 0};
    double steadyScore() const {
        return numericScores == 2 ? (lastScores[0] + lastScores[1]) / 2.0 : lastScores[0];
    }
};

inline std::optional<std::string> readReply(EngineProcess& e, int64_t timeoutMs,
                                            int64_t* peakResident = nullptr,
                                            ReportSeen* report = nullptr) {
    const auto start = MatchClock::now();
    if (report) *report = ReportSeen{};
    while (true) {
        const int64_t left = timeoutMs - millisSince(start);
        std::optional<std::string> line = e.readLine(left > 0 ? left : 0, peakResident);
        if (!line || (line->rfind("MESSAGE", 0) != 0 && line->rfind("DEBUG", 0) != 0)) return line;
        if (report && line->rfind("MESSAGE depth ", 0) == 0) {
            report->depth = std::atoi(line->c_str() + 14);
            report->claimsWin = line->find(" score win ") != std::string::npos;
            const size_t at = line->find(" score ");
            if (at != std::string::npos && line->compare(at + 7, 3, "win") != 0 &&
                line->compare(at + 7, 4, "loss") != 0) {
                report->lastScores[1] = report->lastScores[0];
                report->lastScores[0] = std::atoi(line->c_str() + at + 7);
                report->numericScores = std::min(report->numericScores + 1, 2);
            } else if (at != std::string::npos) {
                report->numericScores = 0;
            }
        }
    }
}

// One engine reply.
struct ReplyRecord {
    int64_t tookMs;   // from the last line sent to the reply
    int64_t limitMs;  // min(timeout_turn, time_left) that the manager allowed
    int64_t residentBytes;
    int reportedDepth = -1;  // of the last report line before it (-1: none)
    int side = 0;            // the index in engines of the engine that replied
    bool claimsWin = false;  // the last report line before it said score win
    // The mean score of the last two report lines, from the replier's side, when they were
    // values (not win or loss): hasSteady says so.
    bool hasSteady = false;
    double steadyScore = 0;
};

struct GameResult {
    int64_t peakResident[2] = {0, 0};  // of each engine, sampled while it thought
    int moves = 0;                     // engine moves played
    bool five = false;                 // the game ended with a five
    bool full = false;                 // the game ended on a full board
    bool onTime = false;               // the game ended when a side's match clock ran out
    bool foul = false;                 // black played a forbidden point (renju)
    int winner = -1;                   // the index in engines of the side that won
    int stopsSent = 0;                 // YXSTOP lines sent during replies
    int64_t leastTimeLeft[2] = {INT64_MAX, INT64_MAX};  // each side's match clock at its lowest
    std::string error;  // what went wrong, if anything (no reply, bad reply)
    std::vector<ReplyRecord> replies;
    std::vector<Square> stones;  // every stone in the order played, the opening's first
};

// The manager's own view of a game: who holds each square (0 none, 1 first player, 2 second).
struct GameBoard {
    int n;
    std::vector<int> cells;
    explicit GameBoard(int size) : n(size), cells(size * size, 0) {}
    int& at(int x, int y) { return cells[y * n + x]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < n && y < n; }

    // Under renju, whether black's stone just played on x,y was forbidden by the rules or by the
    // tournament judge's reading of them (the judge takes it off to look at the square as it
    // was).
    bool foul(int x, int y) {
        if (at(x, y) != 1) return false;
        RenjuGrid g(n);
        for (int cx = 0; cx < n; ++cx)
            for (int cy = 0; cy < n; ++cy) g.at(cx, cy) = at(cx, cy);
        g.at(x, y) = 0;
        if (g.forbidden(x, y)) return true;
        g.readAsTheJudge(true);
        return g.forbidden(x, y);
    }

    // Whether the stone just played on x,y wins, as the tournament judge rules it for a line of
    // c stones through it: rule 0 (and renju for white) c >= 5, 1 c = 5, 9 c = 5 and not blocked
    // at both ends by the opponent's stones (the edge is no block), 8 c > 5 or as 9, renju for
    // black c = 5.
    bool five(int x, int y, int rule = 0) {
        const int who = at(x, y);
        const bool renju = (rule & 6) != 0;
        for (auto [dx, dy] : {std::pair{1, 0}, {0, 1}, {1, 1}, {1, -1}}) {
            int run = 1;
            bool blocked[2] = {false, false};
            for (int s : {1, -1})
                for (int k = 1;; ++k) {
                    const int cx = x + s * k * dx, cy = y + s * k * dy;
                    if (!inside(cx, cy) || at(cx, cy) != who) {
                        blocked[s == 1] = inside(cx, cy) && at(cx, cy) == 3 - who;
                        break;
                    }
                    ++run;
                }
            const bool bothBlocked = blocked[0] && blocked[1];
            bool wins;
            if (renju) wins = who == 1 ? run == 5 : run >= 5;
            else if (rule & 8) wins = (run > 5 && !(rule & 1)) || (run == 5 && !bothBlocked);
            else if (rule & 1) wins = run == 5;
            else wins = run >= 5;
            if (wins) return true;
        }
        return false;
    }
};

// A square as a move is written, x,y: what parseMove reads.
inline std::string moveText(const Square& s) {
    return std::to_string(s.x) + "," + std::to_string(s.y);
}

inline std::optional<Square> parseMove(const std::string& reply) {
    int x = 0, y = 0;
    if (std::sscanf(reply.c_str(), "%d,%d", &x, &y) != 2) return std::nullopt;
    if (reply != std::to_string(x) + "," + std::to_string(y)) return std::nullopt;
    return Square{x, y};
}

// START and the INFO lines of a game, as the runners send them, then `extra` (INFO lines of
// this engine's own, as "KEY VALUE,KEY VALUE"). False without an "OK".
inline bool startGame(EngineProcess& e, const MatchRules& rules, const std::string& extra = "",
                      int okWaitMs = 3000) {
    e.send("START " + std::to_string(rules.boardSize));
    const std::optional<std::string> ok = e.readLine(okWaitMs);
    if (!ok || *ok != "OK") return false;
    e.send("INFO rule " + std::to_string(rules.rule));
    e.send("INFO timeout_turn " + std::to_string(rules.turnMs));
    e.send("INFO timeout_match " + std::to_string(rules.matchMs));
    e.send("INFO max_memory 367001600");
    for (size_t at = 0; at < extra.size();) {
        const size_t end = std::min(extra.find(',', at), extra.size());
        e.send("INFO " + extra.substr(at, end - at));
        at = end + 1;
    }
    return true;
}

// Plays one game after the opening; engines[0] moves first. Each engine gets the position as
// a BOARD block at its first move (an empty block, or BEGIN when emptyBlockFirst is false and
// there is no opening), then TURN. A game ends with a five, a full board, a side's match clock
// running out (a loss on time, as a manager rules it) or an error.
inline GameResult playGame(EngineProcess* engines[2], const MatchRules& rules,
                           const std::vector<Square>& opening, bool emptyBlockFirst) {
    GameResult result;
    GameBoard board(rules.boardSize);
    std::vector<std::pair<Square, int>> played;  // square and player (1 first, 2 second)
    int64_t timeLeft[2] = {rules.matchMs, rules.matchMs};
    const int firstToMove = opening.size() % 2 == 0 ? 1 : 2;
    for (size_t i = 0; i < opening.size(); ++i) {
        const int player = i % 2 == 0 ? 1 : 2;
        board.at(opening[i].x, opening[i].y) = player;
        played.push_back({opening[i], player});
        result.stones.push_back(opening[i]);
    }
    bool toldOfGame[2] = {false, false};
    std::mt19937 stopRng(rules.stopSeed);
    for (int turn = 0;; ++turn) {
        const int side = turn % 2;
        const int player = side == 0 ? firstToMove : 3 - firstToMove;
        EngineProcess& e = *engines[side];
        const int64_t left = rules.fixedTimeLeft.value_or(timeLeft[side]);
        e.send("INFO time_left " + std::to_string(left));
        const auto start = MatchClock::now();
        if (!toldOfGame[side]) {
            if (played.empty() && !emptyBlockFirst) {
                e.send("BEGIN");
            } else {
                e.send("BOARD");
                for (auto [m, p] : played)
                    e.send(std::to_string(m.x) + "," + std::to_string(m.y) + "," +
                           (p == player ? "1" : "2"));
                e.send("DONE");
            }
            toldOfGame[side] = true;
        } else {
            const Square last = played.back().first;
            e.send("TURN " + std::to_string(last.x) + "," + std::to_string(last.y));
        }
        const int64_t limit = std::max<int64_t>(0, std::min(rules.turnMs, left));
        const int64_t wait = limit + rules.toleranceMs + 2000;
        std::optional<std::string> reply;
        ReportSeen seen;
        if (rules.yxstopPercent > 0 && static_cast<int>(stopRng() % 100) < rules.yxstopPercent) {
            // A stop at a random moment of the turn; one that comes after the reply is ignored.
            const int64_t moment =
                static_cast<int64_t>(stopRng() % static_cast<uint64_t>(limit + 1));
            reply = readReply(e, moment, &result.peakResident[side], &seen);
            if (!reply) {
                e.send("YXSTOP");
                ++result.stopsSent;
                reply = readReply(e, wait - moment, &result.peakResident[side], &seen);
            }
        } else {
            reply = readReply(e, wait, &result.peakResident[side], &seen);
        }
        const int64_t took = millisSince(start);
        if (!reply) {
            result.error = "no reply at move " + std::to_string(result.moves);
            return result;
        }
        result.replies.push_back(ReplyRecord{took, limit, e.residentBytes(), seen.depth, side,
                                             seen.claimsWin, seen.numericScores > 0,
                                             seen.steadyScore()});
        timeLeft[side] -= took;
        result.leastTimeLeft[side] = std::min(result.leastTimeLeft[side], timeLeft[side]);
        const std::optional<Square> m = parseMove(*reply);
        if (!m) {
            result.error = "not a move: '" + *reply + "'";
            return result;
        }
        if (m->x < 0 || m->y < 0 || m->x >= rules.boardSize || m->y >= rules.boardSize ||
            board.at(m->x, m->y) != 0) {
            result.error = "illegal move " + *reply + " at move " + std::to_string(result.moves);
            return result;
        }
        board.at(m->x, m->y) = player;
        played.push_back({*m, player});
        ++result.moves;
        result.stones.push_back(*m);
        // Under renju a forbidden point loses black the game at once; after 200 moves the
        // game is drawn.
        const bool renju = (rules.rule & 6) != 0;
        if (renju && board.foul(m->x, m->y)) {
            result.foul = true;
            result.winner = 1 - side;
            return result;
        }
        if (board.five(m->x, m->y, rules.rule)) {
            result.five = true;
            result.winner = side;
            return result;
        }
        if (!rules.fixedTimeLeft && timeLeft[side] < 0) {
            result.onTime = true;
            result.winner = 1 - side;
            return result;
        }
        if (played.size() == board.cells.size() || (renju && played.size() >= 200)) {
            result.full = true;
            return result;
        }
    }
}

// A swap2 opening between two engines, as a manager runs it: the first proposes three stones;
// the second swaps, places the fourth, or places the fourth and fifth, and then the first swaps
// or places the sixth. The stones and which engine moves next come back (0 the first given),
// or nothing with the error in result.
struct Swap2Opening {
    std::vector<Square> stones;
    int nextToMove = 0;
};

inline std::optional<std::vector<Square>> squaresIn(const std::string& reply, int size) {
    std::vector<Square> squares;
    std::istringstream words(reply);
    for (std::string w; words >> w;) {
        const std::optional<Square> m = parseMove(w);
        if (!m || m->x < 0 || m->y < 0 || m->x >= size || m->y >= size) return std::nullopt;
        squares.push_back(*m);
    }
    return squares;
}

inline std::optional<Swap2Opening> swap2Opening(EngineProcess* engines[2], const MatchRules& rules,
                                                GameResult& result) {
    std::vector<Square> stones;
    auto ask = [&](EngineProcess& e) -> std::optional<std::string> {
        e.send("INFO time_left " + std::to_string(rules.matchMs));
        e.send("SWAP2BOARD");
        for (const Square& s : stones) e.send(std::to_string(s.x) + "," + std::to_string(s.y));
        const auto start = MatchClock::now();
        e.send("DONE");
        std::optional<std::string> reply = readReply(e, rules.turnMs + rules.toleranceMs + 2000);
        const int64_t took = millisSince(start);
        result.replies.push_back(ReplyRecord{took, rules.turnMs, e.residentBytes()});
        if (!reply)
            result.error = "no swap2 reply with " + std::to_string(stones.size()) + " stones";
        return reply;
    };
    auto place = [&](const std::string& reply, size_t count) {
        const std::optional<std::vector<Square>> squares = squaresIn(reply, rules.boardSize);
        bool legal = squares && squares->size() == count;
        for (size_t i = 0; legal && i < squares->size(); ++i)
            for (const Square& s : stones)
                legal &= s.x != (*squares)[i].x || s.y != (*squares)[i].y;
        if (!legal) {
            result.error = "bad swap2 reply '" + reply + "'";
            return false;
        }
        stones.insert(stones.end(), squares->begin(), squares->end());
        return true;
    };
    std::optional<std::string> reply = ask(*engines[0]);
    if (!reply || !place(*reply, 3)) return std::nullopt;
    // The second engine: swap (it takes black), a fourth stone (it keeps white), or two.
    if (!(reply = ask(*engines[1]))) return std::nullopt;
    if (*reply == "SWAP") return Swap2Opening{stones, 0};
    const size_t given = squaresIn(*reply, rules.boardSize).value_or(std::vector<Square>{}).size();
    if (given == 1) return place(*reply, 1) ? std::optional(Swap2Opening{stones, 0}) : std::nullopt;
    if (!place(*reply, 2)) return std::nullopt;
    // The first engine: swap (it takes black, white moves next) or the sixth stone (as white).
    if (!(reply = ask(*engines[0]))) return std::nullopt;
    if (*reply == "SWAP") return Swap2Opening{stones, 1};
    return place(*reply, 1) ? std::optional(Swap2Opening{stones, 1}) : std::nullopt;
}
