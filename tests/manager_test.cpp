// Whole games between two engine processes, driven the way tournament managers drive them.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine_command.h"

namespace {

using Clock = std::chrono::steady_clock;

int64_t millisSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class EngineProcess {
public:
    EngineProcess(const std::vector<std::string>& command, bool crlf) : crlf_(crlf) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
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

    void send(const std::string& line) {
        const std::string text = line + (crlf_ ? "\r\n" : "\n");
        ASSERT_EQ(write(toEngine_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // The next line, or nothing if none comes within the time.
    std::optional<std::string> readLine(int timeoutMs) {
        const auto start = Clock::now();
        while (true) {
            const size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            const int left = timeoutMs - static_cast<int>(millisSince(start));
            if (left <= 0) return std::nullopt;
            pollfd p{fromEngine_, POLLIN, 0};
            if (poll(&p, 1, left) <= 0) continue;
            char chunk[4096];
            const ssize_t n = read(fromEngine_, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

    // Exit status once the process ends within the time, else -1.
    int waitForExit(int timeoutMs) {
        const auto start = Clock::now();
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

private:
    bool crlf_;
    pid_t pid_ = -1;
    int toEngine_ = -1, fromEngine_ = -1;
    bool exited_ = false;
    std::string buffer_;
};

struct MatchRules {
    int boardSize;
    int64_t turnMs;
    int64_t matchMs;
    int64_t toleranceMs = 1000;
};

// The manager's own view of a game: who holds each square (0 none, 1 first player, 2 second).
struct GameBoard {
    int n;
    std::vector<int> cells;
    explicit GameBoard(int size) : n(size), cells(size * size, 0) {}
    int& at(int x, int y) { return cells[y * n + x]; }
    bool five(int x, int y) {
        const int who = at(x, y);
        for (auto [dx, dy] : {std::pair{1, 0}, {0, 1}, {1, 1}, {1, -1}}) {
            int run = 1;
            for (int s : {1, -1})
                for (int k = 1;; ++k) {
                    const int cx = x + s * k * dx, cy = y + s * k * dy;
                    if (cx < 0 || cy < 0 || cx >= n || cy >= n || at(cx, cy) != who) break;
                    ++run;
                }
            if (run >= 5) return true;
        }
        return false;
    }
};

struct Move2 {
    int x, y;
};

std::optional<Move2> parseMove(const std::string& reply) {
    int x = 0, y = 0;
    char rest = 0;
    if (std::sscanf(reply.c_str(), "%d,%d%c", &x, &y, &rest) != 2) return std::nullopt;
    if (reply != std::to_string(x) + "," + std::to_string(y)) return std::nullopt;
    return Move2{x, y};
}

// Plays one game. engines[0] moves first after the opening. Returns the number of moves the
// engines made; every failure is reported through gtest.
int playGame(EngineProcess* engines[2], const MatchRules& rules,
             const std::vector<Move2>& opening, bool emptyBlockFirst) {
    GameBoard board(rules.boardSize);
    std::vector<std::pair<Move2, int>> played;  // move and the player (1 first, 2 second)
    int64_t timeLeft[2] = {rules.matchMs, rules.matchMs};
    // Opening stones alternate, starting with the player who moves first in the game.
    const int firstToMove = opening.size() % 2 == 0 ? 1 : 2;
    for (size_t i = 0; i < opening.size(); ++i) {
        const int player = i % 2 == 0 ? 1 : 2;
        board.at(opening[i].x, opening[i].y) = player;
        played.push_back({opening[i], player});
    }
    int moves = 0;
    bool toldOfLastMove[2] = {false, false};
    for (int turn = 0;; ++turn) {
        const int side = turn % 2;  // engine index
        const int player = side == 0 ? firstToMove : 3 - firstToMove;
        EngineProcess& e = *engines[side];
        e.send("INFO time_left " + std::to_string(timeLeft[side]));
        const auto start = Clock::now();
        if (!toldOfLastMove[side]) {
            // The engine's first move of the game: the whole position as a block.
            if (played.empty() && !emptyBlockFirst) {
                e.send("BEGIN");
            } else {
                e.send("BOARD");
                for (auto [m, p] : played)
                    e.send(std::to_string(m.x) + "," + std::to_string(m.y) + "," +
                           (p == player ? "1" : "2"));
                e.send("DONE");
            }
            toldOfLastMove[side] = true;
        } else {
            const Move2 last = played.back().first;
            e.send("TURN " + std::to_string(last.x) + "," + std::to_string(last.y));
        }
        const int64_t limit = std::min(rules.turnMs, timeLeft[side]) + rules.toleranceMs;
        const std::optional<std::string> reply = e.readLine(static_cast<int>(limit) + 2000);
        const int64_t took = millisSince(start);
        if (!reply) {
            ADD_FAILURE() << "no reply at move " << moves;
            return moves;
        }
        EXPECT_LE(took, limit) << "reply " << *reply << " came after " << took << " ms";
        timeLeft[side] -= took;
        const std::optional<Move2> m = parseMove(*reply);
        if (!m) {
            ADD_FAILURE() << "not a move: '" << *reply << "'";
            return moves;
        }
        const bool inside = m->x >= 0 && m->y >= 0 && m->x < rules.boardSize &&
                            m->y < rules.boardSize;
        if (!inside || board.at(m->x, m->y) != 0) {
            ADD_FAILURE() << "illegal move " << *reply << " at move " << moves;
            return moves;
        }
        board.at(m->x, m->y) = player;
        played.push_back({*m, player});
        ++moves;
        if (board.five(m->x, m->y)) return moves;
        if (played.size() == board.cells.size()) return moves;
    }
}

void startGame(EngineProcess& e, const MatchRules& rules) {
    e.send("START " + std::to_string(rules.boardSize));
    const std::optional<std::string> ok = e.readLine(3000);
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(*ok, "OK");
    e.send("INFO rule 0");
    e.send("INFO timeout_turn " + std::to_string(rules.turnMs));
    e.send("INFO timeout_match " + std::to_string(rules.matchMs));
    e.send("INFO max_memory 367001600");
}

}  // namespace

// A command-line runner: ABOUT first, LF line ends, the same processes for every game (the
// next game is just another START), openings as BOARD blocks, END only at the end.
TEST(ManagerGames, RunnerReusesTheProcesses) {
    EngineProcess a(engineCommand(), false), b(opponentCommand(), false);
    ASSERT_TRUE(a.started() && b.started());
    for (EngineProcess* e : {&a, &b}) {
        e->send("ABOUT");
        const std::optional<std::string> about = e->readLine(3000);
        ASSERT_TRUE(about.has_value());
        EXPECT_EQ(about->rfind("name=\"Quintet\"", 0), 0u);
    }
    const struct {
        MatchRules rules;
        std::vector<Move2> opening;
    } games[] = {
        {{15, 200, 60000}, {{7, 7}, {8, 8}, {6, 8}}},
        {{20, 200, 60000}, {{10, 10}, {11, 9}}},
        {{15, 300, 2500}, {{7, 7}}},  // match time pressure
    };
    int round = 0;
    for (const auto& g : games) {
        startGame(a, g.rules);
        startGame(b, g.rules);
        EngineProcess* order[2] = {round % 2 ? &b : &a, round % 2 ? &a : &b};
        const int moves = playGame(order, g.rules, g.opening, false);
        EXPECT_GT(moves, 4) << "game " << round;
        ++round;
    }
    for (EngineProcess* e : {&a, &b}) {
        e->send("END");
        EXPECT_EQ(e->waitForExit(1000), 0);
    }
}

// The official manager: a fresh process per game, CR LF line ends, no ABOUT or BEGIN, and an
// empty BOARD block for the first move of the game.
TEST(ManagerGames, OfficialManagerStartsFreshProcesses) {
    for (int size : {20, 15}) {
        EngineProcess a(engineCommand(), true), b(opponentCommand(), true);
        ASSERT_TRUE(a.started() && b.started());
        const MatchRules rules{size, 300, 120000};
        startGame(a, rules);
        startGame(b, rules);
        EngineProcess* order[2] = {&a, &b};
        const int moves = playGame(order, rules, {}, true);
        EXPECT_GT(moves, 8);
        for (EngineProcess* e : {&a, &b}) {
            e->send("END");
            EXPECT_EQ(e->waitForExit(500), 0) << "the engine must quit promptly after END";
        }
    }
}
