#include "search/think.h"

#include <algorithm>
#include <cstdio>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/notation.h"
#include "board/position.h"
#include "book/binbook.h"
#include "book/learn.h"
#include "book/textbook.h"
#include "eval/evaluate.h"
#include "search/ordering.h"
#include "search/proof.h"
#include "search/report.h"
#include "search/request.h"
#include "search/search.h"
#include "search/timeman.h"
#include "search/tt.h"

int32_t iteration_depth = 1;
int32_t root_score = 0;
int32_t root_best_index = -1;
int32_t root_fail = 0;
int32_t last_depth = 0;

namespace {

constexpr int32_t MAX_ITERATION = 40;
// Budget of a background search: it runs until input arrives.
constexpr int32_t BACKGROUND_TIME = 999999;
// Above this the budget is worth loading the learned positions for.
constexpr int32_t LEARN_LOAD_MIN_TIME = 100;
// A bughouse engine told to hurry spends no more than this on a move.
constexpr int32_t GO_FAST_TIME = 70;
constexpr int32_t BOOK_PLY_LIMIT = 40;
// Wider than any score, so that a window built on it can never be missed.
constexpr int32_t BEYOND_MATE = MATE_SCORE + 1;
constexpr int32_t MATE_REPORTED = 900000;
// The score of mating with the move played, and of being left to lose at once.
constexpr int32_t MATE_WITH_MOVE = MATE_SCORE - 2;
// Being mated whatever is played, and the band of a partner-declared mating
// piece (hand value 50000) given to the opponent.
constexpr int32_t MATED_WHATEVER = -999996;
constexpr int32_t MATING_PIECE_LOW = -60000, MATING_PIECE_HIGH = -40000;
// An interrupted iteration may stand in for a finished one unless it fell
// by more than this.
constexpr int32_t STOPPED_DROP_LIMIT = 50;
constexpr int32_t LOST_ANYWAY = -900000;
// Losers: the proof search's share of the time for the move, in percent.
// The rest goes to the alpha-beta search, which chooses better while
// nothing is proved: the proof numbers reward forcing lines, and forcing
// the opponent to capture hands it the pieces it needs later.
constexpr int64_t LOSERS_PROOF_PERCENT = 20;
// Losers: the share of the time for the move kept back from the alpha-beta
// search for checking its choice by proof trees, and the share one check
// may take. Set by matches: 20 and 10, or 40 and 20, scored alike.
constexpr int64_t LOSERS_VERIFY_PERCENT = 30;
constexpr int64_t LOSERS_CHECK_PERCENT = 15;
// Below this a check is not worth starting.
constexpr int32_t VERIFY_MIN_TIME = 2;

// Root moves the alpha-beta search leaves out: those the proof search
// proved lost.
Move root_excluded[MOVE_LIST_SIZE];
int32_t root_excluded_count = 0;

bool root_excluded_move(const Move& m) {
    for (int32_t i = 0; i < root_excluded_count; ++i)
        if (same_move(root_excluded[i], m)) return true;
    return false;
}

// After the losers proof search: whether the alpha-beta search chooses
// instead, among the moves not proved lost. Not when a move is proved won,
// nor when fewer than two moves are left open: the proof search's choice
// stands then.
bool alpha_beta_takes_over() {
    const RootVerdict v = proof_root_verdict(root_excluded);
    if (v.won || v.moves - v.lost < 2) return false;
    root_excluded_count = v.lost;
    return true;
}

void reset_think_counters() {
    nodes = qnodes = 0;
    pos.ply = 0;
    ecache_probes = ecache_hits = 0;
    tt_probes = tt_hits = tt_stores = 0;
    null_cuts = null_tries = threat_extensions = 0;
    delta_tries = delta_cuts = 0;
    fail_highs = first_move_fail_highs = 0;
    check_extensions = razor_drops = razor_material = 0;
    drop_cuts = 0;
    last_depth = 0;
    root_best_index = -1;
}

// The first legal move of the list, zero_move when there is none.
Move first_legal_move(const Move* list, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (move_is_legal(list, i)) return list[i];
    return zero_move;
}

bool proof_chooses_moves() { return variant == VARIANT_SUICIDE || variant == VARIANT_LOSERS; }

void print_phase() {
    if (game_phase == PHASE_OPENING)
        std::printf("Opening phase.\n");
    else if (game_phase == PHASE_MIDDLEGAME)
        std::printf("Middlegame phase.\n");
    else if (game_phase == PHASE_ENDGAME)
        std::printf("Endgame phase.\n");
}

void fix_time_for_move(int32_t root_moves) {
    if (search_request.pondering) {
        time_for_move = think_time_cap > 0 ? think_time_cap : BACKGROUND_TIME;
        learn_load(tt_store_learned);
        return;
    }
    if (fixed_time != 0) {
        time_for_move = fixed_time;
    } else {
        time_for_move = allocate_time(root_moves);
        if (search_request.go_fast && time_for_move > GO_FAST_TIME) time_for_move = GO_FAST_TIME;
    }
    if (think_time_cap > 0 && time_for_move > think_time_cap) time_for_move = think_time_cap;
    if (time_for_move > LEARN_LOAD_MIN_TIME) learn_load(tt_store_learned);
}

// The root row of the principal-variation table: the move and the line its
// search left one ply down.
void set_root_line(const Move& m) {
    pv_table[1][1] = m;
    const int32_t end = pv_length[2];
    for (int32_t j = 2; j < end; ++j) pv_table[1][j] = pv_table[2][j];
    pv_length[1] = end > 2 ? end : 2;
}

// What the searches proved about the game, from the mover's view.
void record_proved_result(int32_t score) {
    if (score == MATE_WITH_MOVE)
        search_outcome.game_result = pos.white_to_move ? RESULT_WHITE_WINS : RESULT_BLACK_WINS;
    else if (score == -MATE_WITH_MOVE)
        search_outcome.game_result = pos.white_to_move ? RESULT_BLACK_WINS : RESULT_WHITE_WINS;
}

// Bughouse: whether the engine sits instead of playing. Lost whatever it
// plays, it waits for pieces (or resigns when the partner is lost too);
// when every move gives away a piece the partner said mates it, it waits for
// the partner to say go. The partner is told once per sit: a sit taken up
// again after a change of holdings is not announced again. Once the clock
// has reached its reserve in this turn the engine plays on instead.
bool sits_instead_of_moving(int32_t score) {
    if (score < MATED_WHATEVER) {
        if (score > -MATE_SCORE && search_request.partner_dead) {
            search_outcome.partner_sit = 1;
            std::printf("tellics kibitz Both players dead...resigning...\n");
            std::printf("tellics resign\n");
            return true;
        }
        if (search_request.sit_refused) return false;
        search_outcome.partner_sit = 1;
        if (score > -MATE_SCORE && search_outcome.own_sit != SIT_LOST)
            std::printf("tellics ptell I'll have to sit...(dead)\n");
        search_outcome.own_sit = SIT_LOST;
        return true;
    }
    if (score > MATING_PIECE_LOW && score < MATING_PIECE_HIGH && !search_request.partner_dead &&
        !search_request.sit_refused) {
        search_outcome.partner_sit = 1;
        if (search_outcome.own_sit != SIT_MATING_PIECE)
            std::printf("tellics ptell I'll have to sit...(lose piece that mates you)\n");
        search_outcome.own_sit = SIT_MATING_PIECE;
        return true;
    }
    search_outcome.own_sit = SIT_NONE;
    return false;
}

// One iteration with its aspiration window and re-searches. Returns the
// move of the last root search; *refused tells whether its window held.
Move search_iteration(int32_t prev, bool* refused) {
    const bool normal = variant == VARIANT_NORMAL;
    const int32_t w = normal ? 50 : 100;
    const int32_t wide = normal ? 350 : 600;
    const int32_t depth = iteration_depth;
    Move m = search_root(prev - w, prev + w, depth);
    bool fail = false;
    if (root_score <= prev - w) {
        fail = true;
        if (!search_stopped) {
            const int32_t s = root_score;
            m = search_root(s - wide, s + 1, depth);
            if (root_score > s - wide) {
                if (!search_stopped) fail = false;
                if (root_score >= s + 1 && !search_stopped) {
                    m = search_root(-MATE_SCORE, MATE_SCORE, depth);
                    if (!search_stopped) fail = false;
                }
            } else if (!search_stopped) {
                m = search_root(-BEYOND_MATE, s + 1, depth);
                if (root_score > -BEYOND_MATE && !search_stopped) fail = false;
            }
        }
    } else if (root_score >= prev + w && !search_stopped) {
        const int32_t s = root_score;
        m = search_root(s - 1, s + wide, depth);
        if (root_score >= s + wide && !search_stopped) {
            m = search_root(root_score - 1, BEYOND_MATE, depth);
        } else if (root_score <= s - 1 && !search_stopped) {
            fail = true;
        }
    }
    *refused = fail;
    return m;
}

struct DeepeningResult {
    Move best;
    int32_t score;
    bool background_interrupted;  // a background search saw input: no move
    bool no_legal_move;
    int32_t summary_cs;           // elapsed time at the start of the last iteration
};

DeepeningResult iterative_deepening(const Move* root_moves, int32_t root_count, int32_t saved_ep) {
    DeepeningResult r{zero_move, 0, false, false, 0};
    bool accepted = false;
    Move last_complete = zero_move;
    int32_t prev = 0;
    root_score = 0;
    const int32_t limit = search_request.depth_limit;
    const int32_t deepest = limit > 0 && limit < MAX_ITERATION ? limit : MAX_ITERATION;
    for (iteration_depth = 1; iteration_depth <= deepest;) {
        const int32_t now = elapsed_cs();
        if (now > 2.0 / 3.0 * time_for_move && iteration_depth > 2) break;
        r.summary_cs = now;

        bool refused = false;
        const Move m = search_iteration(prev, &refused);
        pos.ep_square = saved_ep;
        if (!search_stopped && !same_move(m, zero_move)) last_complete = m;

        if (search_host.input_pending() && iteration_depth > 1) {
            if (search_request.pondering) {
                r.background_interrupted = true;
                return r;
            }
            if (!search_request.go_fast) break;
        }
        if (!root_fail && !refused) {
            if (search_stopped && root_score < prev - STOPPED_DROP_LIMIT && root_score > LOST_ANYWAY) break;
            if (root_score == -MATE_SCORE) {
                r.no_legal_move = true;
                return r;
            }
            accepted = true;
            r.best = m;
            prev = r.score = root_score;
            build_pv_string();
            if (!search_stopped) last_depth = iteration_depth;
            if (iteration_depth >= 2) post_thinking(root_score);
            if (prev > MATE_REPORTED && MATE_SCORE - root_score < iteration_depth) break;
        }
        if (search_stopped) break;
        clear_killer_counts();
        ++iteration_depth;
    }
    // Every iteration may have been refused; a legal move is still owed.
    if (!accepted) {
        r.best = same_move(last_complete, zero_move) ? first_legal_move(root_moves, root_count) : last_complete;
        r.score = 0;
    }
    return r;
}

}  // namespace

void clear_search_tables() {
    clear_ordering_tables();
    tt_clear_depth_preferred();
}

namespace {

// Losers makes a capture compulsory, so the generator's list of one side
// often holds a single move the rule allows: one legal capture, or one
// legal escape from check. That move is as forced as a lone move in the
// list and is played the same way, at once; the proof search would spend a
// fifth of the move's time on it. zero_move unless exactly one is legal.
Move losers_only_move() {
    Move list[MOVE_LIST_SIZE];
    const int32_t n = generate_allowed_moves(list);
    Move only = zero_move;
    for (int32_t i = 0; i < n; ++i) {
        if (!move_is_legal(list, i)) continue;
        if (only.target != 0) return zero_move;
        only = list[i];
    }
    return only;
}

// Legal root moves the rule allows and the alpha-beta search has not been
// told to leave out.
int32_t open_root_moves() {
    Move list[MOVE_LIST_SIZE];
    const int32_t n = generate_allowed_moves(list);
    int32_t open = 0;
    for (int32_t i = 0; i < n; ++i)
        if (move_is_legal(list, i) && !root_excluded_move(list[i])) ++open;
    return open;
}

// Losers games are mostly lost by one move that starts a long forcing line
// of the opponent's, beyond the alpha-beta search's horizon; a small proof
// tree below the move often proves that win in a few thousand nodes. A
// refuted move is left out and the alpha-beta search chooses again in the
// time left, as a fresh think of that time, until a choice holds, the time
// is spent or the refuted move is the last one open.
DeepeningResult verified_losers_choice(DeepeningResult r, int32_t full, const Move* root_moves, int32_t root_count,
                                       int32_t saved_ep) {
    const WallClock think_start = search_start;
    for (;;) {
        const int32_t left = full - cs_between(think_start, search_host.wall_clock());
        const int32_t check = std::min<int32_t>(left, static_cast<int32_t>(full * LOSERS_CHECK_PERCENT / 100));
        // A mate the alpha-beta search sees needs no check.
        if (check < VERIFY_MIN_TIME || same_move(r.best, zero_move) || r.score > MATE_REPORTED ||
            search_host.input_pending())
            break;
        if (!proof_refutes_move(r.best, check)) break;
        proof_report_refuted(r.best);
        if (open_root_moves() < 2) break;
        pos.ep_square = saved_ep;
        root_excluded[root_excluded_count++] = r.best;
        const int32_t rest = full - cs_between(think_start, search_host.wall_clock());
        if (rest < VERIFY_MIN_TIME) break;
        search_start = search_host.wall_clock();
        time_for_move = static_cast<int32_t>(int64_t{rest} * (100 - LOSERS_VERIFY_PERCENT) / 100);
        const DeepeningResult again = iterative_deepening(root_moves, root_count, saved_ep);
        pos.ep_square = saved_ep;
        if (again.background_interrupted || again.no_legal_move) break;
        r.best = again.best;
        r.score = again.score;
    }
    search_start = think_start;
    time_for_move = full;
    return r;
}

// The think proper, on the installed request and host.
Move run_think() {
    reset_think_counters();
    // Set before the first poll, which may print the elapsed time.
    search_start = search_host.wall_clock();
    if (search_host.input_pending() && (search_request.analyzing || search_request.pondering)) return zero_move;

    const int32_t saved_ep = pos.ep_square;

    Move root_moves[MOVE_LIST_SIZE];
    const int32_t root_count = generate_moves(root_moves, GEN_ALL).count;
    if (root_count == 1 && move_is_legal(root_moves, 0)) return root_moves[0];
    if (variant == VARIANT_LOSERS) {
        const Move only = losers_only_move();
        pos.ep_square = saved_ep;
        if (only.target != 0) return only;
    }

    Move held_book_move = zero_move;
    if (search_request.book_ply < BOOK_PLY_LIMIT && !search_request.analyzing && !search_request.pondering) {
        Move book = probe_text_book();
        pos.ep_square = saved_ep;
        if (book.target == 0) {
            book = probe_binary_book();
            pos.ep_square = saved_ep;
        }
        if (book.target != 0) {
            // A bughouse game with increment thinks anyway: the search may
            // find that the engine must sit.
            if (variant == VARIANT_BUGHOUSE && increment_cs() != 0) {
                held_book_move = book;
            } else {
                print_book_move(book);
                bank_time(increment_cs());
                return book;
            }
        }
    }

    classify_game_phase();
    print_phase();
    // The root list again: the book probes may have generated elsewhere, and
    // the bughouse budget reads the root's move count.
    fix_time_for_move(generate_allowed_moves(root_moves));

    pn_move = zero_move;
    root_excluded_count = 0;
    bool handed_over = false;
    if (proof_chooses_moves() && !search_request.pondering) {
        // Suicide keeps the proof search's choice: handed to the alpha-beta
        // search as in losers, it scored far lower in matches.
        const bool shared = variant == VARIANT_LOSERS && !search_request.analyzing;
        proof_time_limit =
            shared ? static_cast<int32_t>(int64_t{time_for_move} * LOSERS_PROOF_PERCENT / 100) : time_for_move;
        proof_choose_move();
        pos.ep_square = saved_ep;
        handed_over = shared && pn_move.target != 0 && search_outcome.game_result == RESULT_NONE &&
                      alpha_beta_takes_over();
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
        clear_search_tables();
        cpu_start = search_host.processor_ms();
        const int32_t full = time_for_move;
        if (handed_over) time_for_move = static_cast<int32_t>(int64_t{full} * (100 - LOSERS_VERIFY_PERCENT) / 100);
        DeepeningResult r = iterative_deepening(root_moves, root_count, saved_ep);
        pos.ep_square = saved_ep;
        if (handed_over && !r.background_interrupted && !r.no_legal_move)
            r = verified_losers_choice(r, full, root_moves, root_count, saved_ep);
        time_for_move = full;
        if (r.background_interrupted || r.no_legal_move) return zero_move;
        best = r.best;
        score = r.score;
        summary_cs = r.summary_cs;
    }
    pos.ep_square = saved_ep;

    float cpu_seconds = 0;
    if (!has_pn_move) cpu_seconds = static_cast<float>(search_host.processor_ms() - cpu_start) * 0.001f;

    if (moves_per_control != 0 && !search_request.pondering) {
        summary_cs = elapsed_cs();
        bank_time(static_cast<int64_t>(time_for_move) - summary_cs + increment_cs());
    }

    if (!search_request.pondering) record_proved_result(score);

    if (search_request.post_mode && search_request.xboard_mode && !search_request.pondering &&
        search_outcome.game_result == RESULT_NONE && !has_pn_move) {
        if (score > MATE_REPORTED) announce_mate(score);
        if (cpu_seconds > 0 && variant != VARIANT_BUGHOUSE) whisper_summary(score, summary_cs, cpu_seconds);
    }

    if (search_outcome.game_result == RESULT_NONE && last_depth >= 3 && !has_pn_move && !search_request.pondering &&
        variant != VARIANT_BUGHOUSE)
        learn_store(score, root_best_index, last_depth);

    if (variant == VARIANT_BUGHOUSE) {
        // A background search looks at the position from whoever is to
        // move, and a sit is already decided: only the engine's own think
        // decides to sit.
        if (!search_request.pondering && sits_instead_of_moving(score)) return best;
        if (held_book_move.target != 0) {
            print_book_move(held_book_move);
            bank_time(increment_cs());
            return held_book_move;
        }
    }
    return best;
}

}  // namespace

SearchOutcome think(const SearchRequest& request, const SearchHost& host) {
    begin_search(request, host);
    search_outcome.move = run_think();
    return search_outcome;
}

Move search_root(int32_t alpha, int32_t beta, int32_t depth) {
    Move best = zero_move;
    pos.ply = 1;
    follow_pv = 1;
    search_stopped = 0;
    root_fail = 0;
    root_score = -MATE_SCORE;
    bool first = true, no_moves = true;

    if (is_repetition()) {
        search_outcome.game_result = RESULT_REPETITION;
        root_score = 0;
        pv_length[1] = 0;
        return zero_move;
    }
    pv_length[1] = 1;
    const bool in_check = search_in_check();
    if (in_check) {
        ++check_extensions;
        ++depth;
    }

    Move moves[MOVE_LIST_SIZE];
    int32_t scores[MOVE_LIST_SIZE];
    const int32_t count = generate_allowed_moves(moves);
    order_moves(moves, scores, count, -1);
    const bool show_first = search_request.post_mode || !search_request.xboard_mode;

    for (int32_t i; (i = pick_next(scores, count)) >= 0;) {
        const Move& m = moves[i];
        make_move(moves, i);
        record_move(m);
        if (!last_move_legal(moves, i) || root_excluded_move(m)) {
            unmake_move(moves, i);
            continue;
        }
        ++nodes;
        int32_t score;
        if (!first && iteration_depth >= 2) {
            score = -search(-alpha - 1, -alpha, depth - 1, 0);
            if (score > root_score && !search_stopped) {
                root_score = score;
                root_best_index = i;
                best = m;
            }
            if (score > alpha && !search_stopped) {
                if (score >= beta) {
                    print_root_note(score, moves, i, "!!");
                } else {
                    set_root_line(m);
                    print_root_note(score, moves, i, "!");
                    score = -search(-beta, -score, depth - 1, 0);
                    if (score >= beta && !search_stopped) print_root_note(score, moves, i, "!!");
                }
            }
        } else {
            score = -search(-beta, -alpha, depth - 1, 0);
            if (!search_stopped && show_first && iteration_depth >= 2) {
                if (score >= beta) {
                    set_root_line(m);
                    print_root_note(score, moves, i, "!!");
                } else if (score > alpha) {
                    set_root_line(m);
                    post_thinking(score);
                } else {
                    print_root_note(score, moves, i, "??");
                }
            }
        }
        if (score > root_score && !search_stopped) {
            root_score = score;
            root_best_index = i;
            best = m;
        }
        if (search_stopped && no_moves) root_fail = 1;
        no_moves = false;

        unmake_move(moves, i);
        if (search_stopped) return best;

        if (score > alpha) {
            add_killer(m, 1);
            add_history(m, depth);
            best = m;
            root_best_index = i;
            set_root_line(m);
            alpha = root_score = score;
            if (score >= beta) return best;
            if (search_request.post_mode && iteration_depth >= 2) post_thinking(score);
        }
        first = false;
    }

    if (no_moves) {
        if (!search_request.pondering) {
            // Having no move wins in suicide, and so does being mated or
            // stalemated in losers.
            if (variant == VARIANT_SUICIDE || variant == VARIANT_LOSERS)
                search_outcome.game_result = pos.white_to_move ? RESULT_WHITE_WINS : RESULT_BLACK_WINS;
            else if (in_check)
                search_outcome.game_result = pos.white_to_move ? RESULT_BLACK_WINS : RESULT_WHITE_WINS;
            else
                search_outcome.game_result = RESULT_STALEMATE;
        }
    } else if (!search_request.pondering && fifty_moves_passed()) {
        search_outcome.game_result = RESULT_FIFTY;
        root_score = 0;
        pv_length[1] = 0;
        return zero_move;
    }
    return best;
}
