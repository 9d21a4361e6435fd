// quintet-tactics: a suite of tactical positions from the engine's own games, and how often an
// engine process finds what they hold at a given time per move.
//
//   quintet-tactics --make OUT --records FILE... [--count N] [--seed S] [--depth D]
//   quintet-tactics --run SUITE [--engine COMMAND] [--turn MS] [--depth D]
//
// --make reads recorded games (quintet-soak --record: size, rule, winner, then the stones in
// play order), takes positions from them at random (the seed's) and keeps two kinds, each
// decided by this build's search to a fixed depth (--depth, 10 by default): a win, where the
// side to move has a forced win that a search of depth 2 does not see, and a defence, where the
// opponent would win if the side to move passed but the side to move is not lost. It writes up
// to --count of each (40 by default), a line each: the kind, the board size, the rule's INFO
// value, then the stones as x,y in play order.
//
// --run plays each position of the suite against the engine process (the build's own, or the
// command given) at --turn milliseconds a move (1000 by default), as a manager asks for a move
// (a BOARD block), and judges the move by the same search of the position after it, a ply less
// deep (the horizon of the verdict that chose the position): a win is found when the opponent
// is then proven lost, a defence holds when the opponent then has no proven win. It prints the
// count of each and the positions missed.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "engine_command.h"
#include "match.h"
#include "movegen/generate.h"
#include "protocol/startup.h"
#include "search/engine.h"
#include "search/think.h"
#include "shapes/rules.h"

using namespace quintet;

namespace {

constexpr int DefaultOracleDepth = 10;
constexpr int ShallowDepth = 2;
constexpr int FewestStones = 8;

struct Position {
    std::string kind;  // "win" or "defence"
    int size = 15;
    int32_t rule = 0;
    std::vector<Square> stones;
};

std::string text(const Position& p) {
    std::string line = p.kind + " " + std::to_string(p.size) + " " + std::to_string(p.rule);
    for (const Square& s : p.stones) line += " " + moveText(s);
    return line;
}

std::vector<Square> squaresFrom(std::istringstream& fields) {
    std::vector<Square> squares;
    for (std::string w; fields >> w;) {
        const std::optional<Square> s = parseMove(w);
        if (!s) return {};
        squares.push_back(*s);
    }
    return squares;
}

// This build's verdict on a position, searched to a fixed depth with no clock: the value for
// the side to move.
int32_t searchedValue(int size, int32_t rule, const std::vector<Square>& stones, int depth,
                      bool pass = false) {
    auto engine = std::make_unique<Engine>();
    Engine& e = *engine;
    e.settings.turnBudgetMs = INT64_MAX / 4;
    e.settings.timeLeftMs = INT64_MAX / 2;
    e.settings.depthLimit = depth;
    // With a report read, a single move left is still searched for its value (unread here).
    e.progress = [](const SearchProgress&) {};
    auto board = std::make_unique<Board>(size, ruleFromInfo(rule));
    for (const Square& s : stones) {
        const Move m{static_cast<uint8_t>(s.x + BorderWidth),
                     static_cast<uint8_t>(s.y + BorderWidth)};
        if (!board->inPlayingArea(m.x, m.y) || board->squares[m.x][m.y] != Empty) return 0;
        make(*board, m, board->sideToMove);
    }
    if (gameDecided(*board)) return 0;
    if (pass) setSideToMove(*board, opponent(board->sideToMove));
    return think(e, *board).score;
}

int makeSuite(const std::string& out, const std::vector<std::string>& records, int count,
              uint32_t seed, int depth) {
    std::vector<std::vector<std::string>> games;
    for (const std::string& path : records) {
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            std::istringstream fields(line);
            std::vector<std::string> words;
            for (std::string w; fields >> w;) words.push_back(w);
            if (words.size() > 3 + FewestStones) games.push_back(words);
        }
    }
    if (games.empty()) {
        std::printf("no games in the records\n");
        return 1;
    }
    std::mt19937 random(seed);
    std::vector<Position> wins, defences;
    for (int tries = 0; tries < 200 * count && (static_cast<int>(wins.size()) < count ||
                                                static_cast<int>(defences.size()) < count);
         ++tries) {
        const std::vector<std::string>& g = games[random() % games.size()];
        Position p;
        p.size = std::atoi(g[0].c_str());
        p.rule = std::atoi(g[1].c_str());
        const size_t moves = g.size() - 3;
        const size_t take = FewestStones + random() % (moves - FewestStones);
        bool readable = true;
        for (size_t i = 0; i < take && readable; ++i) {
            const std::optional<Square> s = parseMove(g[3 + i]);
            if (s) p.stones.push_back(*s);
            readable = s.has_value();
        }
        if (!readable) continue;
        const int32_t shallow = searchedValue(p.size, p.rule, p.stones, ShallowDepth);
        if (isProof(shallow)) continue;
        const int32_t deep = searchedValue(p.size, p.rule, p.stones, depth);
        if (deep == WinScore && static_cast<int>(wins.size()) < count) {
            p.kind = "win";
            wins.push_back(p);
        } else if (!isProof(deep) && static_cast<int>(defences.size()) < count &&
                   searchedValue(p.size, p.rule, p.stones, ShallowDepth + 2, true) == WinScore) {
            p.kind = "defence";
            defences.push_back(p);
        }
    }
    std::ofstream file(out);
    for (const auto* list : {&wins, &defences})
        for (const Position& p : *list) file << text(p) << "\n";
    std::printf("%zu wins, %zu defences written to %s\n", wins.size(), defences.size(),
                out.c_str());
    return 0;
}

int runSuite(const std::string& suite, const std::vector<std::string>& command, int turnMs,
             int depth) {
    std::vector<Position> positions;
    std::ifstream in(suite);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        Position p;
        if (!(fields >> p.kind >> p.size >> p.rule)) continue;
        p.stones = squaresFrom(fields);
        if (!p.stones.empty()) positions.push_back(p);
    }
    if (positions.empty()) {
        std::printf("no positions in %s\n", suite.c_str());
        return 1;
    }
    EngineProcess engine(command, false);
    if (!engine.started()) {
        std::printf("the engine did not start\n");
        return 1;
    }
    int found[2] = {0, 0}, total[2] = {0, 0};
    for (const Position& p : positions) {
        const int kind = p.kind == "win" ? 0 : 1;
        ++total[kind];
        engine.send("START " + std::to_string(p.size));
        if (engine.readLine(5000).value_or("") != "OK") {
            std::printf("no OK to START %d\n", p.size);
            return 1;
        }
        engine.send("INFO rule " + std::to_string(p.rule));
        engine.send("INFO timeout_turn " + std::to_string(turnMs));
        engine.send("INFO timeout_match 100000000");
        engine.send("INFO time_left 100000000");
        // The side to move owns field 1: its stones are every other one from the last back.
        engine.send("BOARD");
        const size_t n = p.stones.size();
        for (size_t i = 0; i < n; ++i)
            engine.send(moveText(p.stones[i]) + "," + ((n - i) % 2 == 0 ? "1" : "2"));
        engine.send("DONE");
        const std::optional<std::string> reply = readReply(engine, turnMs + 5000);
        const std::optional<Square> move = reply ? parseMove(*reply) : std::nullopt;
        bool held = false;
        if (move) {
            std::vector<Square> after = p.stones;
            after.push_back(*move);
            // The same horizon as the verdict that chose the position: a ply less after the move.
            const int32_t v = searchedValue(p.size, p.rule, after, depth - 1);
            held = kind == 0 ? v == LossScore : v != WinScore;
        }
        if (held) ++found[kind];
        else
            std::printf("missed: %s (played %s)\n", text(p).c_str(),
                        reply.value_or("nothing").c_str());
    }
    engine.send("END");
    std::printf("wins found: %d of %d\n", found[0], total[0]);
    std::printf("defences held: %d of %d\n", found[1], total[1]);
    return 0;
}

int usage() {
    std::printf(
        "usage: quintet-tactics --make OUT --records FILE... [--count N] [--seed S] [--depth D]\n"
        "       quintet-tactics --run SUITE [--engine COMMAND] [--turn MS] [--depth D]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string makeOut, suite;
    std::vector<std::string> records;
    std::vector<std::string> command = engineCommand();
    int count = 40, depth = DefaultOracleDepth, turnMs = 1000;
    uint32_t seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--make" && hasValue) makeOut = argv[++i];
        else if (arg == "--run" && hasValue) suite = argv[++i];
        else if (arg == "--records") {
            while (i + 1 < argc && argv[i + 1][0] != '-') records.push_back(argv[++i]);
        } else if (arg == "--count" && hasValue) count = std::atoi(argv[++i]);
        else if (arg == "--seed" && hasValue) seed = static_cast<uint32_t>(std::atoll(argv[++i]));
        else if (arg == "--depth" && hasValue) depth = std::atoi(argv[++i]);
        else if (arg == "--turn" && hasValue) turnMs = std::atoi(argv[++i]);
        else if (arg == "--engine" && hasValue) {
            command.clear();
            std::istringstream words(argv[++i]);
            for (std::string w; words >> w;) command.push_back(w);
        } else return usage();
    }
    if (depth < 1 || depth > 20 || count < 1 || (makeOut.empty() == suite.empty())) return usage();
    initEngine();
    if (!makeOut.empty())
        return records.empty() ? usage() : makeSuite(makeOut, records, count, seed, depth);
    return runSuite(suite, command, turnMs, depth);
}
