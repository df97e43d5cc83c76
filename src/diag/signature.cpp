#include "diag/signature.h"

#include <cstdio>

#include "board/setup.h"
#include "eval/evaluate.h"
#include "eval/params.h"
#include "search/proof.h"
#include "search/proof_pool.h"
#include "search/request.h"
#include "search/think.h"
#include "search/timeman.h"
#include "search/tt.h"

namespace {

const SignaturePosition normal_middlegames[] = {
    {"r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8", ""},
    {"r2q1rk1/1b1nbppp/p2ppn2/1p6/3NP3/1BN1BP2/PPPQ2PP/2KR3R w - - 0 11", ""},
    {"2rq1rk1/pp1bppbp/3p1np1/4n3/3NP3/1BN1BP2/PPPQ2PP/2KR3R w - - 0 12", ""},
    {"r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPB2PP1/RNBQR1K1 w - - 0 13", ""},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", ""},
};

const SignaturePosition crazyhouse_middlegames[] = {
    {"r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R w KQkq - 0 5", ""},
    {"r1bqk2r/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQK2R w KQkq - 0 6", "holding [P] [P]"},
    {"r2qk2r/ppp2ppp/2np1n2/2b1p1B1/2B1P1b1/2NP1N2/PPP2PPP/R2QK2R w KQkq - 0 7", "holding [N] [P]"},
    {"r1b1k2r/ppppqppp/2n2n2/4p3/1bB1P3/2N2N2/PPPP1PPP/R1BQK2R w KQkq - 0 6", "holding [P] [B]"},
};

// The second suicide position is proved: White forces a win in 16 moves.
const SignaturePosition suicide_proofs[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", ""},
    {"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w - - 0 1", ""},
};

const SignaturePosition losers_proofs[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", ""},
    {"4k3/pp3ppp/8/8/8/8/PPP2PPP/4K3 w - - 0 1", ""},
};

template <size_t N>
constexpr size_t count_of(const SignaturePosition (&)[N]) {
    return N;
}

// Table sizes of the runs: fixed here so that no configuration file can
// move the counts.
constexpr int32_t TT_ENTRIES = 300000;
constexpr int32_t ECACHE_ENTRIES = 200000;
constexpr int32_t PROOF_NODES = 200000;
// Wide enough that no clock ever stops a signature run.
constexpr int32_t UNLIMITED_CS = 1000000;

// Each reading of the signature's clock is a millisecond later than the one
// before: a think's time is a count of what it did, the same in every build
// and on every machine.
WallClock stepped_now = {0, 0};

WallClock stepping_clock() {
    if (++stepped_now.millis == 1000) {
        stepped_now.millis = 0;
        ++stepped_now.seconds;
    }
    return stepped_now;
}

int32_t no_input() { return 0; }
long no_processor_clock() { return 0; }

const SearchHost signature_host{no_input, stepping_clock, no_processor_clock, write_nowhere};

// Centiseconds of stepped time for a think of the proof variants.
constexpr int32_t PROOF_THINK_CS = 100;

// A think as the game runs it: the time allocation, aspiration windows and,
// in suicide and losers, the proof search's choice with its refinement,
// check or hand-over and verification all take part; no book or learned
// position does.
int64_t think_nodes(const Position& pos, const SignatureSet& set) {
    // Every position from empty tables, whichever ran before.
    tt_clear();
    ecache_clear();
    pn_sizing.node_limit = PROOF_NODES;
    pn_sizing.fill_rate = PN_BUILT_IN_FILL_RATE;
    pn.nodes = 0;
    stepped_now = {1000, 0};
    ClockSettings clock = DEFAULT_CLOCK_SETTINGS;
    clock.fixed_time = set.depth > 0 ? UNLIMITED_CS : PROOF_THINK_CS;
    think(pos, SearchRequest{.depth_limit = set.depth, .use_books = 0, .search_mode = set.mode, .clock = clock},
          signature_host);
    // The alpha-beta search's nodes and the proof trees' generated moves.
    return main_searcher.nodes + pn.nodes;
}

}  // namespace

// The depths are the benchmark's: deep enough that pruning, extensions and
// ordering all take part.
const SignatureSet signature_sets[] = {
    {"think-normal", VARIANT_NORMAL, normal_middlegames, count_of(normal_middlegames), 8, SEARCH_CLASSIC},
    {"think-crazyhouse", VARIANT_CRAZYHOUSE, crazyhouse_middlegames, count_of(crazyhouse_middlegames), 7,
     SEARCH_CLASSIC},
    {"think-suicide", VARIANT_SUICIDE, suicide_proofs, count_of(suicide_proofs), 0, SEARCH_CLASSIC},
    {"think-losers", VARIANT_LOSERS, losers_proofs, count_of(losers_proofs), 0, SEARCH_CLASSIC},
    // The default search. The capture search's table is not cleared between
    // positions, so a set's count depends on the sets before it: these come
    // last, and the lines above, the classic search's, keep their counts.
    {"think-normal-selective", VARIANT_NORMAL, normal_middlegames, count_of(normal_middlegames), 8, SEARCH_SELECTIVE},
    {"think-crazyhouse-selective", VARIANT_CRAZYHOUSE, crazyhouse_middlegames, count_of(crazyhouse_middlegames), 7,
     SEARCH_SELECTIVE},
};
const size_t signature_set_count = sizeof signature_sets / sizeof signature_sets[0];

void signature_prepare() {
    init_zobrist();
    // What a fresh process starts with, whatever ran before in this one:
    // the holdings lend a pawn to the side the engine does not play, and a
    // configuration read earlier would scale the tables.
    engine_side = 0;
    eval_params.config_read = 0;
    eval_params.zh_hand_scaling = 1;
    reset_eval_params();
    build_tropism_maps();
    tt_allocate(TT_ENTRIES);
    ecache_allocate(ECACHE_ENTRIES);
    // All modes off and the built-in switches: the counts depend on nothing
    // else. The notes the searches print on their way go nowhere.
    begin_search(SearchRequest{}, silent_host);
}

void signature_release() {
    tt_release();
    ecache_release();
    // The thinks installed the stepping clock; whatever runs next in this
    // process reads the real one again.
    begin_search(SearchRequest{}, quiet_host);
}

int64_t signature_position_nodes(const SignatureSet& set, const SignaturePosition& p) {
    Position pos{};
    set_up_position(pos, set.variant, p.fen, p.holding);
    return think_nodes(pos, set);
}

int64_t signature_nodes(const SignatureSet& set) {
    int64_t total = 0;
    for (size_t i = 0; i < set.count; ++i) total += signature_position_nodes(set, set.positions[i]);
    return total;
}
