// Normal-chess middlegame evaluation speed with every call missing the cache,
// in evaluations per second.
#include <benchmark/benchmark.h>

#include "board/position.h"
#include "board/setup.h"
#include "eval/evaluate.h"

namespace {

// The position the benchmark runs on.
Position pos;

void BM_EvaluateMiddlegameMiss(benchmark::State& state) {
    init_zobrist();
    set_up_position(pos, VARIANT_NORMAL, "r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8", "");
    game_phase = PHASE_MIDDLEGAME;
    ecache_allocate(1024);
    ECacheEntry& slot = ecache.entries[pos.hash % static_cast<uint32_t>(ecache.size)];

    for (auto _ : state) {
        slot.key = ~pos.hash;  // the stored key never matches: a full evaluation each time
        benchmark::DoNotOptimize(evaluate(pos));
    }
    state.SetItemsProcessed(state.iterations());
    ecache_release();
}

}  // namespace

BENCHMARK(BM_EvaluateMiddlegameMiss)->MinTime(1.0);
