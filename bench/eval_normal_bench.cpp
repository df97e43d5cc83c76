// Normal-chess middlegame evaluation speed with every call missing the cache,
// in evaluations per second.
#include <benchmark/benchmark.h>

#include "board/position.h"
#include "board/setup.h"
#include "board/values.h"
#include "eval/evaluate.h"
#include "shell/config.h"

namespace {

void BM_EvaluateMiddlegameMiss(benchmark::State& state) {
    init_zobrist();
    variant = VARIANT_NORMAL;
    select_piece_values(piece_value_normal);
    new_game();
    set_board_from_fen("r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8");
    pos.hash = compute_hash();
    pos.hold_hash = HOLD_HASH_BASE;
    pos.ply = 0;
    game_phase = PHASE_MIDDLEGAME;
    ecache_allocate(1024);
    ECacheEntry& slot = ECache[pos.hash % static_cast<uint32_t>(ecache_size)];

    for (auto _ : state) {
        slot.key = ~pos.hash;  // the stored key never matches: a full evaluation each time
        benchmark::DoNotOptimize(evaluate());
    }
    state.SetItemsProcessed(state.iterations());
    ecache_release();
}

}  // namespace

BENCHMARK(BM_EvaluateMiddlegameMiss)->MinTime(1.0);
