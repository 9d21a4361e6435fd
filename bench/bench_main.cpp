// quintet-bench: searches a fixed set of positions to a fixed depth with an unlimited budget
// and prints the total node count, the signature that a pure speed change must keep. The
// positions of bench/positions.txt are built in; --positions reads another file instead.
// --threads N searches with N threads: the time to the depth with threads (their node count
// varies from run to run; the signature is one thread's).

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench_positions.h"
#include "board/board.h"
#include "protocol/startup.h"
#include "quintet_version.h"
#include "search/engine.h"
#include "search/think.h"
#include "shapes/rules.h"

using namespace quintet;

namespace {

constexpr int DefaultDepth = 9;

struct Position {
    int size = 0;
    std::vector<Move> moves;
};

void readPositions(std::istream& in, std::vector<Position>& out) {
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Position p;
        fields >> p.size;
        int x = 0, y = 0;
        char comma = 0;
        while (fields >> x >> comma >> y)
            p.moves.push_back(
                Move{static_cast<uint8_t>(x + BorderWidth), static_cast<uint8_t>(y + BorderWidth)});
        if (p.size >= MinBoardSize && p.size <= MaxBoardSize) out.push_back(p);
    }
}

int usage() {
    std::printf("usage: quintet-bench [--depth N] [--positions FILE] [--rule N] [--threads N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int depth = DefaultDepth;
    const char* path = nullptr;  // the positions built in
    int32_t rule = 0;            // as INFO rule gives it
    int threads = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--depth" && i + 1 < argc) depth = std::atoi(argv[++i]);
        else if (arg == "--positions" && i + 1 < argc) path = argv[++i];
        else if (arg == "--rule" && i + 1 < argc) rule = std::atoi(argv[++i]);
        else if (arg == "--threads" && i + 1 < argc) threads = std::atoi(argv[++i]);
        else return usage();
    }
    if (depth < 1 || depth > 20 || threads < 1 || threads > MaxSearchThreads) return usage();

    initEngine();
    const Rule benchRule = ruleFromInfo(rule);
    std::vector<Position> positions;
    if (path) {
        std::ifstream in(path);
        if (in) readPositions(in, positions);
    } else {
        std::istringstream in(BenchPositions);
        readPositions(in, positions);
    }
    if (positions.empty()) {
        std::printf("cannot read positions from %s\n", path ? path : "the built-in set");
        return 1;
    }
    std::printf("Quintet %s bench: %zu positions at depth %d, rule %d, %d thread%s\n",
                QUINTET_VERSION, positions.size(), depth, rule, threads, threads == 1 ? "" : "s");

    std::printf("%3s %4s %6s %7s %12s %9s\n", "#", "size", "stones", "move", "nodes", "ms");
    uint64_t totalNodes = 0;
    double totalMs = 0;
    for (size_t i = 0; i < positions.size(); ++i) {
        const Position& p = positions[i];
        // Each position gets an engine of its own. The memory guard keeps its limit, on readings
        // that repeat from run to run so that the node count does: the search clock moves 1 ms
        // per reading (the time printed is measured apart), and the resident size is read as
        // what the caches hold beside a fixed 16 MiB for the rest of the process.
        auto engine = std::make_unique<Engine>();
        engine->clock.source = [] {
            static int64_t readings = 0;
            return ++readings;
        };
        Engine& e = *engine;
        e.residentReader = [&e] {
            return static_cast<int64_t>(e.blocks.heldBytes()) + (int64_t{16} << 20);
        };
        e.settings.turnBudgetMs = INT64_MAX / 4;
        e.settings.timeLeftMs = INT64_MAX / 2;
        e.settings.depthLimit = depth;
        e.settings.threads = threads;
        auto board = std::make_unique<Board>(p.size, benchRule);
        for (Move m : p.moves) make(*board, m, board->sideToMove);

        const auto start = std::chrono::steady_clock::now();
        const Move chosen = think(e, *board).move;
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();

        const uint64_t nodes = e.nodesSearched();
        totalNodes += nodes;
        totalMs += ms;
        const std::string move =
            std::to_string(chosen.x - BorderWidth) + "," + std::to_string(chosen.y - BorderWidth);
        std::printf("%3zu %4d %6zu %7s %12" PRIu64 " %9.1f\n", i + 1, p.size, p.moves.size(),
                    move.c_str(), nodes, ms);
    }
    std::printf("Depth: %d\n", depth);
    std::printf("Signature: %" PRIu64 "\n", totalNodes);
    std::printf("Time: %.0f ms\n", totalMs);
    std::printf("Nodes/second: %.0f\n", totalMs > 0 ? totalNodes * 1000.0 / totalMs : 0.0);
    return 0;
}
