// Proof-number search speed on suicide and losers positions: each run grows
// the tree until the default node memory is used up or the position is
// settled, reporting iterations and generated nodes per second.
#include <benchmark/benchmark.h>

#include "board/position.h"
#include "board/setup.h"
#include "search/proof.h"
#include "search/proof_pool.h"
#include "search/request.h"

namespace {

// The position the benchmark runs on.
Position pos;

void set_position(Variant v, const char* fen) {
    init_zobrist();
    set_up_position(pos, v, fen, "");
}

void run_proof(benchmark::State& state, Variant v, const char* fen) {
    set_position(v, fen);
    pn_sizing.node_limit = 200000;
    // The search's notes go nowhere; the benchmark's own table must stay
    // readable.
    begin_search(SearchRequest{}, silent_host);
    int64_t iterations = 0, nodes = 0;
    for (auto _ : state) {
        proof_search(pos, 1000000);
        iterations += pn.iterations;
        nodes += pn.nodes;
    }
    state.counters["iters"] = pn.iterations;
    state.counters["nodes"] = static_cast<double>(pn.nodes);
    state.counters["iters/s"] = benchmark::Counter(static_cast<double>(iterations), benchmark::Counter::kIsRate);
    state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}

void BM_ProofSuicideStart(benchmark::State& state) {
    run_proof(state, VARIANT_SUICIDE, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1");
}

// Proved: White forces a win in 16 moves.
void BM_ProofSuicideOpenGame(benchmark::State& state) {
    run_proof(state, VARIANT_SUICIDE, "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w - - 0 1");
}

void BM_ProofLosersStart(benchmark::State& state) {
    run_proof(state, VARIANT_LOSERS, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
}

void BM_ProofLosersEnding(benchmark::State& state) {
    run_proof(state, VARIANT_LOSERS, "4k3/pp3ppp/8/8/8/8/PPP2PPP/4K3 w - - 0 1");
}

}  // namespace

BENCHMARK(BM_ProofSuicideStart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProofSuicideOpenGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProofLosersStart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProofLosersEnding)->Unit(benchmark::kMillisecond);
