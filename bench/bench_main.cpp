// quintet-bench: searches a fixed set of positions to a fixed depth with an unlimited budget
// and prints the total node count, the signature that a pure speed change must keep. The
// positions of bench/positions.txt are built in; --positions reads another file instead.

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
#include "search/cache_blocks.h"
#include "search/caches.h"
#include "search/clock.h"
#include "search/node_search.h"
#include "search/settings.h"
#include "search/stop.h"
#include "search/think.h"
#include "shapes/rules.h"
#include "threats/threat_search.h"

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
    std::printf("usage: quintet-bench [--depth N] [--positions FILE] [--rule N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int depth = DefaultDepth;
    const char* path = nullptr;  // the positions built in
    int32_t rule = 0;            // as INFO rule gives it
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--depth" && i + 1 < argc) depth = std::atoi(argv[++i]);
        else if (arg == "--positions" && i + 1 < argc) path = argv[++i];
        else if (arg == "--rule" && i + 1 < argc) rule = std::atoi(argv[++i]);
        else return usage();
    }
    if (depth < 1 || depth > 20) return usage();

    initEngine();
    setRule(ruleFromInfo(rule));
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
    std::printf("Quintet %s bench: %zu positions at depth %d, rule %d\n", QUINTET_VERSION,
                positions.size(), depth, rule);

    // The memory guard keeps its limit, on readings that repeat from run to run so that the
    // node count does: the search clock moves 1 ms per reading (the time printed is measured
    // apart), and the resident size is read as what the caches hold beside a fixed 16 MiB for
    // the rest of the process.
    clockSource = [] {
        static int64_t readings = 0;
        return ++readings;
    };
    residentReader = [] {
        return static_cast<int64_t>(heldCacheBlockBytes()) + (int64_t{16} << 20);
    };

    std::printf("%3s %4s %6s %7s %12s %9s\n", "#", "size", "stones", "move", "nodes", "ms");
    uint64_t totalNodes = 0;
    double totalMs = 0;
    for (size_t i = 0; i < positions.size(); ++i) {
        const Position& p = positions[i];
        clearAllCaches();
        initSettings();
        SavedSettings.turnBudgetMs = INT64_MAX / 4;
        EngineSettings.turnBudgetMs = INT64_MAX / 4;
        EngineSettings.timeLeftMs = INT64_MAX / 2;
        EngineSettings.boardSize = p.size;
        EngineSettings.depthLimit = depth;
        auto board = std::make_unique<Board>(p.size);
        for (Move m : p.moves) make(*board, m, board->sideToMove);
        searchNodeCount = threatNodeCount = 0;

        const auto start = std::chrono::steady_clock::now();
        const Move chosen = think(*board).move;
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();

        const uint64_t nodes = nodesSearched();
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
