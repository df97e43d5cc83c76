// Perft speed: the crazyhouse start to depth 5 and a crowded middlegame to
// depth 4, in nodes (legal positions visited) per second.
#include <benchmark/benchmark.h>

#include "board/position.h"
#include "board/setup.h"
#include "board/values.h"
#include "diag/perft.h"

namespace {

void set_position(Variant v, const int32_t* values, const char* fen) {
    init_zobrist();
    variant = v;
    select_piece_values(values);
    new_game();
    set_board_from_fen(fen);
    pos.hash = compute_hash();
    pos.hold_hash = HOLD_HASH_BASE;
    pos.ply = 0;
}

void run_perft(benchmark::State& state, Variant v, const int32_t* values, const char* fen, int depth) {
    set_position(v, values, fen);
    int64_t nodes = 0;
    for (auto _ : state) {
        perft_count = 0;
        perft(depth);
        nodes += perft_count;
    }
    state.counters["nodes"] = static_cast<double>(perft_count);
    state.counters["nps"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}

void BM_PerftCrazyhouseStart5(benchmark::State& state) {
    run_perft(state, VARIANT_CRAZYHOUSE, piece_value_crazyhouse,
              "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5);
}

void BM_PerftKiwipete4(benchmark::State& state) {
    run_perft(state, VARIANT_NORMAL, piece_value_normal,
              "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4);
}

}  // namespace

BENCHMARK(BM_PerftCrazyhouseStart5)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PerftKiwipete4)->Unit(benchmark::kMillisecond)->MinTime(2.0);
