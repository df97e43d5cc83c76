// Perft speed: the crazyhouse start to depth 5 and a crowded middlegame to
// depth 4, in nodes (legal positions visited) per second.
#include <benchmark/benchmark.h>

#include "board/position.h"
#include "board/setup.h"
#include "diag/perft.h"

namespace {

// The position the benchmark runs on.
Position pos;

void run_perft(benchmark::State& state, Variant v, const char* fen, int depth) {
    init_zobrist();
    set_up_position(pos, v, fen, "");
    int64_t nodes = 0;
    for (auto _ : state) {
        perft_count = 0;
        perft(pos, depth);
        nodes += perft_count;
    }
    state.counters["nodes"] = static_cast<double>(perft_count);
    state.counters["nps"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}

void BM_PerftCrazyhouseStart5(benchmark::State& state) {
    run_perft(state, VARIANT_CRAZYHOUSE, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5);
}

void BM_PerftKiwipete4(benchmark::State& state) {
    run_perft(state, VARIANT_NORMAL, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4);
}

}  // namespace

BENCHMARK(BM_PerftCrazyhouseStart5)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PerftKiwipete4)->Unit(benchmark::kMillisecond)->MinTime(2.0);
