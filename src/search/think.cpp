#include "search/think.h"

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/notation.h"
#include "board/position.h"
#include "board/rules.h"
#include "book/binbook.h"
#include "book/learn.h"
#include "book/textbook.h"
#include "eval/evaluate.h"
#include "search/deepening.h"
#include "search/ordering.h"
#include "search/proof.h"
#include "search/report.h"
#include "search/request.h"
#include "search/search.h"
#include "search/sitting.h"
#include "search/timeman.h"
#include "search/threads.h"
#include "search/tt.h"
#include "search/verify.h"

namespace {

// Budget of a background search: it runs until input arrives.
constexpr int32_t BACKGROUND_TIME = 999999;
// Above this the budget is worth loading the learned positions for.
constexpr int32_t LEARN_LOAD_MIN_TIME = 100;
// A bughouse engine told to hurry spends no more than this on a move.
constexpr int32_t GO_FAST_TIME = 70;
constexpr int32_t BOOK_PLY_LIMIT = 40;
// The score of mating with the move played, and of being left to lose at once.
constexpr int32_t MATE_WITH_MOVE = MATE_SCORE - 2;
// Losers: the proof search's share of the time for the move, in percent.
// The rest goes to the alpha-beta search, which chooses better while
// nothing is proved: the proof numbers reward forcing lines, and forcing
// the opponent to capture hands it the pieces it needs later.
constexpr int64_t LOSERS_PROOF_PERCENT = 20;

void reset_think_counters(Searcher& s) {
    Position& pos = s.pos;
    s.nodes = s.qnodes = 0;
    s.deepest_ply = 0;
    pos.ply = 0;
    ecache.probes = ecache.hits = 0;
    tt.probes = tt.hits = tt.stores = 0;
    s.stats.null_cuts = s.stats.null_tries = s.stats.threat_extensions = 0;
    s.stats.delta_tries = s.stats.delta_cuts = 0;
    s.stats.fail_highs = s.stats.first_move_fail_highs = 0;
    s.stats.check_extensions = s.stats.razor_drops = s.stats.razor_material = 0;
    s.stats.drop_cuts = 0;
    s.last_depth = 0;
    s.root_best_index = -1;
}

bool proof_chooses_moves() { return rules().proof_chooses; }

void print_phase() {
    if (game_phase == PHASE_OPENING)
        search_print("Opening phase.\n");
    else if (game_phase == PHASE_MIDDLEGAME)
        search_print("Middlegame phase.\n");
    else if (game_phase == PHASE_ENDGAME)
        search_print("Endgame phase.\n");
}

// The think's budget in centiseconds; the learned positions are loaded
// when it is worth it.
int32_t think_budget(Position& pos, int32_t root_moves) {
    const int32_t cap = search_request.think_time_cap;
    if (search_request.pondering) {
        if (search_request.use_books) learn_load(tt_store_learned);
        return cap > 0 ? cap : BACKGROUND_TIME;
    }
    int32_t budget;
    if (search_request.clock.fixed_time != 0) {
        budget = search_request.clock.fixed_time;
    } else {
        budget = allocate_time(pos, root_moves);
        if (search_request.go_fast && budget > GO_FAST_TIME) budget = GO_FAST_TIME;
    }
    if (cap > 0 && budget > cap) budget = cap;
    if (budget > LEARN_LOAD_MIN_TIME && search_request.use_books) learn_load(tt_store_learned);
    return budget;
}

// What the searches proved about the game, from the mover's view.
void record_proved_result(Position& pos, int32_t score) {
    if (score == MATE_WITH_MOVE)
        search_outcome.game_result = pos.white_to_move ? RESULT_WHITE_WINS : RESULT_BLACK_WINS;
    else if (score == -MATE_WITH_MOVE)
        search_outcome.game_result = pos.white_to_move ? RESULT_BLACK_WINS : RESULT_WHITE_WINS;
}

}  // namespace

void clear_search_tables(Searcher& s) {
    clear_ordering_tables(s);
    tt_clear_depth_preferred();
}

namespace {

// Losers makes a capture compulsory, so the generator's list of one side
// often holds a single move the rule allows: one legal capture, or one
// legal escape from check. That move is as forced as a lone move in the
// list and is played the same way, at once; the proof search would spend a
// fifth of the move's time on it. zero_move unless exactly one is legal.
Move losers_only_move(Position& pos) {
    Move list[MOVE_LIST_SIZE];
    const int32_t n = generate_allowed_moves(pos, list);
    Move only = zero_move;
    for (int32_t i = 0; i < n; ++i) {
        if (!move_is_legal(pos, list, i)) continue;
        if (only.target != 0) return zero_move;
        only = list[i];
    }
    return only;
}

// A move that needs no search: the only legal one or, where a capture is
// compulsory while one is legal, the only move the rule allows; zero_move
// otherwise.
Move forced_move(Position& pos, const Move* root_moves, int32_t root_count, int32_t saved_ep) {
    if (root_count == 1 && move_is_legal(pos, root_moves, 0)) return root_moves[0];
    if (!rules().captures_compulsory || !rules().king_royal) return zero_move;
    const Move only = losers_only_move(pos);
    pos.ep_square = saved_ep;
    return only;
}

// The books' move, when they may be asked and have one: played at once, or
// held while a bughouse game with increment thinks anyway, since the search
// may find that the engine must sit.
struct BookStep {
    Move play;
    Move held;
};

BookStep book_step(Position& pos, int32_t saved_ep) {
    if (!search_request.use_books || search_request.book_ply >= BOOK_PLY_LIMIT || search_request.analyzing ||
        search_request.pondering)
        return {zero_move, zero_move};
    Move book = probe_text_book(pos);
    pos.ep_square = saved_ep;
    if (book.target == 0) {
        book = probe_binary_book(pos);
        pos.ep_square = saved_ep;
    }
    if (book.target == 0) return {zero_move, zero_move};
    if (rules().partner_board && increment_cs(search_request.clock) != 0) return {zero_move, book};
    print_book_move(pos, book);
    bank_time(increment_cs(search_request.clock));
    return {book, zero_move};
}

// The alpha-beta search's choice on the think's budget full, less the share
// the losers check keeps back when the proof search handed over.
DeepeningResult alpha_beta_choice(Searcher& s, WallClock think_start, int32_t full, bool handed_over,
                                  const Move* root_moves, int32_t root_count, int32_t saved_ep) {
    Position& pos = s.pos;
    clear_search_tables(s);
    const int32_t budget =
        handed_over ? static_cast<int32_t>(int64_t{full} * (100 - LOSERS_VERIFY_PERCENT) / 100) : full;
    start_helpers(s, search_request.threads);
    DeepeningResult r = iterative_deepening(s, think_start, budget, root_moves, root_count, saved_ep);
    stop_helpers();
    pos.ep_square = saved_ep;
    if (handed_over && !r.background_interrupted && !r.no_legal_move)
        r = verified_losers_choice(s, r, think_start, full, root_moves, root_count, saved_ep);
    return r;
}

// Root moves the request does not list stay out of the alpha-beta search.
void exclude_unrequested_root_moves(Searcher& s) {
    Position& pos = s.pos;
    if (search_request.root_move_count == 0) return;
    Move list[MOVE_LIST_SIZE];
    const int32_t n = generate_allowed_moves(pos, list);
    for (int32_t i = 0; i < n; ++i) {
        bool listed = false;
        for (int32_t j = 0; j < search_request.root_move_count && !listed; ++j)
            listed = same_move(list[i], search_request.root_moves[j]);
        if (!listed) s.root_excluded[s.root_excluded_count++] = list[i];
    }
}

// After an alpha-beta choice: the mate announcement and the summary for the
// server, and the position learned.
void after_alpha_beta(const Searcher& s, int32_t score, int32_t summary_cs, float cpu_seconds) {
    const Position& pos = s.pos;
    if (search_request.post_mode && search_request.xboard_mode && !search_request.pondering &&
        search_outcome.game_result == RESULT_NONE) {
        if (score > MATE_REPORTED) announce_mate(score);
        if (cpu_seconds > 0 && !rules().partner_board) whisper_summary(s, score, summary_cs, cpu_seconds);
    }
    if (search_outcome.game_result == RESULT_NONE && s.last_depth >= 3 && !search_request.pondering &&
        !rules().partner_board && search_request.use_books)
        learn_store(pos, score, s.root_best_index, s.last_depth);
}

// The think proper, on the installed request and host.
Move run_think(Searcher& s) {
    Position& pos = s.pos;
    reset_think_counters(s);
    s.mode = search_request.search_mode;
    // Set before the first poll, which may print the elapsed time.
    const WallClock think_start = search_host.wall_clock();
    search_start = think_start;
    if (search_host.input_pending() && (search_request.analyzing || search_request.pondering)) return zero_move;

    const int32_t saved_ep = pos.ep_square;

    Move root_moves[MOVE_LIST_SIZE];
    const int32_t root_count = generate_moves(pos, root_moves, GEN_ALL).count;
    const Move forced = forced_move(pos, root_moves, root_count, saved_ep);
    if (forced.target != 0) return forced;
    const BookStep book = book_step(pos, saved_ep);
    if (book.play.target != 0) return book.play;

    classify_game_phase(pos);
    print_phase();
    // The root list again: the book probes may have generated elsewhere, and
    // the bughouse budget reads the root's move count.
    const int32_t full = think_budget(pos, generate_allowed_moves(pos, root_moves));
    time_for_move = full;

    pn_move = zero_move;
    s.root_excluded_count = 0;
    exclude_unrequested_root_moves(s);
    bool handed_over = false;
    if (proof_chooses_moves() && !search_request.pondering) {
        // Suicide keeps the proof search's choice: handed to the alpha-beta
        // search as in losers, it scored far lower in matches.
        const bool shared = rules().proof_shares_time && !search_request.analyzing;
        proof_choose_move(pos, shared ? static_cast<int32_t>(int64_t{full} * LOSERS_PROOF_PERCENT / 100) : full);
        pos.ep_square = saved_ep;
        handed_over =
            shared && pn_move.target != 0 && search_outcome.game_result == RESULT_NONE && alpha_beta_takes_over(s);
    }
    const bool has_pn_move = pn_move.target != 0 && !handed_over;

    Move best;
    int32_t score = 0;
    int32_t summary_cs = 0;
    long cpu_start = search_host.processor_ms();
    // Without a tree (no memory for its pool) and with the game going on,
    // the alpha-beta search still owes the move.
    const bool proof_gave_none = proof_chooses_moves() && !search_request.pondering && pn_move.target == 0 &&
                                 search_outcome.game_result == RESULT_NONE;
    if (proof_chooses_moves() && !search_request.analyzing && !proof_gave_none && !handed_over) {
        best = pn_move;
    } else {
        cpu_start = search_host.processor_ms();
        const DeepeningResult r =
            alpha_beta_choice(s, think_start, full, handed_over, root_moves, root_count, saved_ep);
        if (r.background_interrupted || r.no_legal_move) return zero_move;
        best = r.best;
        score = r.score;
        summary_cs = r.summary_cs;
    }
    pos.ep_square = saved_ep;

    float cpu_seconds = 0;
    if (!has_pn_move) cpu_seconds = static_cast<float>(search_host.processor_ms() - cpu_start) * 0.001f;

    if (search_request.clock.moves_per_control != 0 && !search_request.pondering) {
        summary_cs = cs_between(think_start, search_host.wall_clock());
        bank_time(static_cast<int64_t>(full) - summary_cs + increment_cs(search_request.clock));
    }

    if (!search_request.pondering) record_proved_result(pos, score);
    if (!has_pn_move) after_alpha_beta(s, score, summary_cs, cpu_seconds);

    if (rules().partner_board) {
        // A background search looks at the position from whoever is to
        // move, and a sit is already decided: only the engine's own think
        // decides to sit.
        if (!search_request.pondering && score > MATE_REPORTED) search_outcome.mate_in = (MATE_SCORE - score) / 2;
        if (!search_request.pondering && sits_instead_of_moving(score)) return best;
        if (book.held.target != 0) {
            print_book_move(pos, book.held);
            bank_time(increment_cs(search_request.clock));
            return book.held;
        }
    }
    return best;
}

}  // namespace

SearchOutcome think(const Position& game, const SearchRequest& request, const SearchHost& host) {
    begin_search(request, host);
    main_searcher.pos = game;
    search_outcome.move = run_think(main_searcher);
    return search_outcome;
}
