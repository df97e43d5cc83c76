// Crazyhouse evaluation speed for a middlegame with pieces in both hands, the
// cache defeated so that every call computes the full score.
#include <benchmark/benchmark.h>

#include "board/position.h"
#include "board/setup.h"
#include "eval/evaluate.h"

namespace {

// The position the benchmark runs on.
Position pos;

void BM_EvaluateCrazyhouseMiss(benchmark::State& state) {
    init_zobrist();
    set_up_position(pos, VARIANT_CRAZYHOUSE, "r1b2rk1/ppp2ppp/2np1n2/2b1p1B1/2B1P1q1/2NP1N2/PPP2PPP/R2QK2R w KQ - 0 9",
                    "");
    // The evaluator reads the holdings through their value: N+P against B+P.
    pos.hand_material[0] = 300 + 100;
    pos.hand_material[1] = -(400 + 100);
    ecache_allocate(1 << 16);
    const uint32_t key = pos.hash;
    uint32_t n = 0;
    for (auto _ : state) {
        // A key never seen before: the probe misses every time.
        pos.hash = key ^ ++n;
        benchmark::DoNotOptimize(evaluate(pos));
    }
    pos.hash = key;
    state.counters["cache_hits"] = ecache.hits;
    ecache_release();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

}  // namespace

BENCHMARK(BM_EvaluateCrazyhouseMiss)->MinTime(2.0);
