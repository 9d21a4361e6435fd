// Micro benchmarks of the engine's hot paths (Google Benchmark).

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench_positions.h"
#include "board/board.h"
#include "movegen/candidates.h"
#include "movegen/forcing.h"
#include "movegen/generate.h"
#include "protocol/startup.h"
#include "search/caches.h"
#include "search/engine.h"
#include "search/flat_map.h"
#include "search/settings.h"
#include "shapes/evaluate.h"
#include "shapes/forbidden.h"
#include "shapes/rules.h"
#include "shapes/shape_table.h"
#include "threats/threat_search.h"

using namespace quintet;

namespace {

// The bench position on the given line of the positions file: 15 x 15 with 28 stones by
// default, a middle game with threats on both sides.
std::unique_ptr<Board> middleGame(int line = 14, Rule rule = Rule::Freestyle) {
    std::istringstream in(BenchPositions);
    std::string text;
    for (int i = 0; i < line && std::getline(in, text); ++i) {
    }
    std::istringstream fields(text);
    int size = 15, x = 0, y = 0;
    char comma = 0;
    fields >> size;
    auto b = std::make_unique<Board>(size, rule);
    while (fields >> x >> comma >> y)
        make(*b, Move{static_cast<uint8_t>(x + 5), static_cast<uint8_t>(y + 5)}, b->sideToMove);
    return b;
}

std::vector<Move> emptySquaresNearStones(Board& b) {
    std::vector<Move> moves;
    forEachSquare(b, interiorCandidates(b),
                  [&](const SquareShapes&, Move m) { moves.push_back(m); });
    return moves;
}

// Renju: black's forbidden test on every candidate square of a middle game (the shortcut from
// the shapes first, as the search asks it), and the full test alone on the same squares.
void BM_RenjuForbiddenTest(benchmark::State& state) {
    auto b = middleGame(14, Rule::Renju);
    if (b->sideToMove != 1) make(*b, emptySquaresNearStones(*b).front(), b->sideToMove);
    const std::vector<Move> squares = emptySquaresNearStones(*b);
    const bool full = state.range(0) != 0;
    for (auto _ : state)
        for (Move m : squares)
            benchmark::DoNotOptimize(full ? forbiddenByReading(*b, m, FoulReading::Rules)
                                          : forbiddenForBlack(*b, m));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(squares.size()));
}
BENCHMARK(BM_RenjuForbiddenTest)->Arg(0)->Arg(1);

void BM_ShapeTableBuild(benchmark::State& state) {
    for (auto _ : state) {
        buildShapeTable();
        benchmark::DoNotOptimize(ShapeTable[12345]);
    }
}
BENCHMARK(BM_ShapeTableBuild)->Unit(benchmark::kMillisecond);

// The table start-up builds: the search reads only this one.
void BM_SquareShapeTableBuild(benchmark::State& state) {
    for (auto _ : state) {
        buildSquareShapeTable();
        benchmark::DoNotOptimize(SquareShapeTable[12345]);
    }
}
BENCHMARK(BM_SquareShapeTableBuild)->Unit(benchmark::kMillisecond);

void BM_MakeUnmake(benchmark::State& state) {
    auto b = middleGame();
    const std::vector<Move> moves = emptySquaresNearStones(*b);
    size_t i = 0;
    for (auto _ : state) {
        make(*b, moves[i], b->sideToMove);
        unmake(*b);
        if (++i == moves.size()) i = 0;
    }
    benchmark::DoNotOptimize(b->hash);
}
BENCHMARK(BM_MakeUnmake);

void BM_MakeUnmakeOneSquare(benchmark::State& state) {
    auto b = middleGame();
    const Move m = emptySquaresNearStones(*b)[0];
    for (auto _ : state) {
        make(*b, m, b->sideToMove);
        unmake(*b);
    }
    benchmark::DoNotOptimize(b->hash);
}
BENCHMARK(BM_MakeUnmakeOneSquare);

// A stone whose position is asked for its moves: its window shapes, proximity and candidate
// bits are brought in as well.
void BM_MakeUpdateUnmake(benchmark::State& state) {
    auto b = middleGame();
    const std::vector<Move> moves = emptySquaresNearStones(*b);
    size_t i = 0;
    for (auto _ : state) {
        make(*b, moves[i], b->sideToMove);
        updateShapes(*b);
        unmake(*b);
        if (++i == moves.size()) i = 0;
    }
    benchmark::DoNotOptimize(b->hash);
}
BENCHMARK(BM_MakeUpdateUnmake);

// One pass over every interior candidate, as a threat generator makes when nothing matches.
void BM_CandidatePass(benchmark::State& state) {
    auto b = middleGame();
    for (auto _ : state)
        benchmark::DoNotOptimize(firstForming<1>(*b, interiorCandidates(*b), Five));
}
BENCHMARK(BM_CandidatePass);

void BM_GenerateMoves(benchmark::State& state) {
    auto b = middleGame(static_cast<int>(state.range(0)));
    MoveList list;
    for (auto _ : state) {
        list.clear();
        generateMoves(*b, list);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_GenerateMoves)->Arg(14)->Arg(44);

void BM_GenerateRootMoves(benchmark::State& state) {
    auto b = middleGame();
    MoveList list;
    for (auto _ : state) {
        list.clear();
        generateRootMoves(*b, list);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_GenerateRootMoves);

void BM_EvaluateAndGameState(benchmark::State& state) {
    auto b = middleGame();
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluate(*b));
        benchmark::DoNotOptimize(gameState(*b));
    }
}
BENCHMARK(BM_EvaluateAndGameState);

// A threat search that fails, so that nothing is cached and every call does the same work.
void BM_ThreatSearch(benchmark::State& state) {
    auto b = middleGame(12);
    auto engine = std::make_unique<Engine>();
    engine->settings.turnBudgetMs = INT64_MAX / 4;
    engine->settings.timeLeftMs = INT64_MAX / 2;
    engine->clock.requestStart = engine->clock.now();
    SearchContext& ctx = engine->mainContext();
    for (auto _ : state) benchmark::DoNotOptimize(threatSearch(ctx, *b));
    state.counters["nodes/call"] = benchmark::Counter(static_cast<double>(ctx.threatNodes),
                                                      benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ThreatSearch);

uint64_t nextKey(uint64_t& state) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return state ^ (state >> 31);
}

// One store of a new transposition entry and one probe that misses, in a table of range(0)
// entries: both are a memory access at a random place, as in the search.
void BM_CacheStoreProbe(benchmark::State& state) {
    CacheBlocks blocks;
    TranspositionTable table(blocks);
    uint64_t seed = 1;
    for (int64_t i = 0; i < state.range(0); ++i)
        table.store(nextKey(seed), CacheEntry{Exact, 3, 1});
    uint64_t probe = 99;
    for (auto _ : state) {
        const uint64_t key = nextKey(probe);
        table.store(key, CacheEntry{Exact, 3, 7});
        benchmark::DoNotOptimize(table.probeEntry(key ^ 1));
    }
}
BENCHMARK(BM_CacheStoreProbe)->Arg(1 << 16)->Arg(1 << 20);

// The same with the standard unordered map, for comparison.
void BM_StdMapStoreProbe(benchmark::State& state) {
    std::unordered_map<uint64_t, CacheEntry> map;
    uint64_t seed = 1;
    for (int64_t i = 0; i < state.range(0); ++i) map[nextKey(seed)] = CacheEntry{Exact, 3, 1};
    uint64_t probe = 99;
    for (auto _ : state) {
        const uint64_t key = nextKey(probe);
        map[key] = CacheEntry{Exact, 3, 7};
        auto it = map.find(key ^ 1);
        benchmark::DoNotOptimize(it);
    }
}
BENCHMARK(BM_StdMapStoreProbe)->Arg(1 << 16)->Arg(1 << 20);

}  // namespace

int main(int argc, char** argv) {
    initEngine();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
