// Search speed and signature: fixed middlegames of normal chess and of
// crazyhouse, each searched to a fixed depth by the root search with the
// think routine's tables, in total nodes and nodes per second. A change in
// the node count means the search changed.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "board/position.h"
#include "board/setup.h"
#include "board/values.h"
#include "eval/evaluate.h"
#include "eval/params.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/think.h"
#include "search/timeman.h"
#include "search/tt.h"
#include "shell/game.h"

namespace {

struct BenchPosition {
    const char* fen;
    const char* holding;  // "" for none
};

const BenchPosition normal_positions[] = {
    {"r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8", ""},
    {"r2q1rk1/1b1nbppp/p2ppn2/1p6/3NP3/1BN1BP2/PPPQ2PP/2KR3R w - - 0 11", ""},
    {"2rq1rk1/pp1bppbp/3p1np1/4n3/3NP3/1BN1BP2/PPPQ2PP/2KR3R w - - 0 12", ""},
    {"r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPB2PP1/RNBQR1K1 w - - 0 13", ""},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", ""},
};

const BenchPosition crazyhouse_positions[] = {
    {"r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R w KQkq - 0 5", ""},
    {"r1bqk2r/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQK2R w KQkq - 0 6", "holding [P] [P]"},
    {"r2qk2r/ppp2ppp/2np1n2/2b1p1B1/2B1P1b1/2NP1N2/PPP2PPP/R2QK2R w KQkq - 0 7", "holding [N] [P]"},
    {"r1b1k2r/ppppqppp/2n2n2/4p3/1bB1P3/2N2N2/PPPP1PPP/R1BQK2R w KQkq - 0 6", "holding [P] [B]"},
};

constexpr int32_t NORMAL_DEPTH = 8;
constexpr int32_t CRAZYHOUSE_DEPTH = 7;

void set_position(Variant v, const BenchPosition& p) {
    variant = v;
    select_piece_values(v == VARIANT_NORMAL ? piece_value_normal : piece_value_crazyhouse);
    new_game();
    set_board_from_fen(p.fen);
    pos.hash = compute_hash();
    pos.hold_hash = HOLD_HASH_BASE;
    pos.ply = 0;
    pos.move_number = 0;
    pos.hash_history[0] = pos.hash;
    if (*p.holding) parse_holding(p.holding);
}

// Iterations 1 to depth with full windows, as a think with unlimited time
// and no input would run them; the tables start empty for each position.
void search_to_depth(int32_t depth) {
    tt_clear();
    clear_search_tables();
    classify_game_phase();
    nodes = qnodes = 0;
    search_start = read_wall_clock();
    time_for_move = 999999;
    for (iteration_depth = 1; iteration_depth <= depth; ++iteration_depth) {
        search_root(-MATE_SCORE, MATE_SCORE, iteration_depth);
        clear_killer_counts();
    }
    pos.ply = 0;
}

// The root search prints notes on improving moves; they go nowhere here.
struct QuietOutput {
    QuietOutput() {
        std::fflush(stdout);
        saved = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~QuietOutput() {
        std::fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }
    int saved;
};

template <size_t N>
void run_search(benchmark::State& state, Variant v, const BenchPosition (&positions)[N], int32_t depth) {
    init_zobrist();
    reset_eval_params();
    build_tropism_maps();
    tt_allocate(300000);
    ecache_allocate(200000);
    xboard_mode = post_mode = pondering = 0;
    int64_t total = 0;
    double seconds = 0;
    for (auto _ : state) {
        QuietOutput quiet;
        for (const BenchPosition& p : positions) {
            set_position(v, p);
            const auto start = std::chrono::steady_clock::now();
            search_to_depth(depth);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            total += nodes;
        }
    }
    state.counters["nodes"] = static_cast<double>(total) / static_cast<double>(state.iterations());
    state.counters["nps"] = seconds > 0 ? static_cast<double>(total) / seconds : 0;
    tt_release();
    ecache_release();
}

void BM_SearchNormalMiddlegames(benchmark::State& state) {
    run_search(state, VARIANT_NORMAL, normal_positions, NORMAL_DEPTH);
}

void BM_SearchCrazyhouse(benchmark::State& state) {
    run_search(state, VARIANT_CRAZYHOUSE, crazyhouse_positions, CRAZYHOUSE_DEPTH);
}

}  // namespace

BENCHMARK(BM_SearchNormalMiddlegames)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchCrazyhouse)->Iterations(1)->Unit(benchmark::kMillisecond);
