#include "search/think.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/notation.h"
#include "board/position.h"
#include "board/rules.h"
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

bool root_excluded_move(const Searcher& s, const Move& m) {
    for (int32_t i = 0; i < s.root_excluded_count; ++i)
        if (same_move(s.root_excluded[i], m)) return true;
    return false;
}

// After the losers proof search: whether the alpha-beta search chooses
// instead, among the moves not proved lost. Not when a move is proved won,
// nor when fewer than two moves are left open: the proof search's choice
// stands then.
bool alpha_beta_takes_over(Searcher& s) {
    const RootVerdict v = proof_root_verdict(s.root_excluded);
    if (v.won || v.moves - v.lost < 2) return false;
    s.root_excluded_count = v.lost;
    return true;
}

void reset_think_counters(Searcher& s) {
    s.nodes = s.qnodes = 0;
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

// The first legal move of the list, zero_move when there is none.
Move first_legal_move(const Move* list, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (move_is_legal(list, i)) return list[i];
    return zero_move;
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
int32_t think_budget(int32_t root_moves) {
    const int32_t cap = search_request.think_time_cap;
    if (search_request.pondering) {
        learn_load(tt_store_learned);
        return cap > 0 ? cap : BACKGROUND_TIME;
    }
    int32_t budget;
    if (search_request.clock.fixed_time != 0) {
        budget = search_request.clock.fixed_time;
    } else {
        budget = allocate_time(root_moves);
        if (search_request.go_fast && budget > GO_FAST_TIME) budget = GO_FAST_TIME;
    }
    if (cap > 0 && budget > cap) budget = cap;
    if (budget > LEARN_LOAD_MIN_TIME) learn_load(tt_store_learned);
    return budget;
}

// The root row of the principal-variation table: the move and the line its
// search left one ply down.
void set_root_line(Searcher& s, const Move& m) {
    s.pv_table[1][1] = m;
    const int32_t end = s.pv_length[2];
    for (int32_t j = 2; j < end; ++j) s.pv_table[1][j] = s.pv_table[2][j];
    s.pv_length[1] = end > 2 ? end : 2;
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
            search_print("tellics kibitz Both players dead...resigning...\n");
            search_print("tellics resign\n");
            return true;
        }
        if (search_request.sit_refused) return false;
        search_outcome.partner_sit = 1;
        if (score > -MATE_SCORE && search_outcome.own_sit != SIT_LOST)
            search_print("tellics ptell I'll have to sit...(dead)\n");
        search_outcome.own_sit = SIT_LOST;
        return true;
    }
    if (score > MATING_PIECE_LOW && score < MATING_PIECE_HIGH && !search_request.partner_dead &&
        !search_request.sit_refused) {
        search_outcome.partner_sit = 1;
        if (search_outcome.own_sit != SIT_MATING_PIECE)
            search_print("tellics ptell I'll have to sit...(lose piece that mates you)\n");
        search_outcome.own_sit = SIT_MATING_PIECE;
        return true;
    }
    search_outcome.own_sit = SIT_NONE;
    return false;
}

// One iteration with its aspiration window and re-searches. Returns the
// move of the last root search; *refused tells whether its window held.
Move search_iteration(Searcher& s, int32_t prev, bool* refused) {
    const int32_t w = rules().aspiration_window;
    const int32_t wide = rules().aspiration_wide;
    const int32_t depth = s.iteration_depth;
    Move m = search_root(s, prev - w, prev + w, depth);
    bool fail = false;
    if (s.root_score <= prev - w) {
        fail = true;
        if (!s.stopped) {
            const int32_t found = s.root_score;
            m = search_root(s, found - wide, found + 1, depth);
            if (s.root_score > found - wide) {
                if (!s.stopped) fail = false;
                if (s.root_score >= found + 1 && !s.stopped) {
                    m = search_root(s, -MATE_SCORE, MATE_SCORE, depth);
                    if (!s.stopped) fail = false;
                }
            } else if (!s.stopped) {
                m = search_root(s, -BEYOND_MATE, found + 1, depth);
                if (s.root_score > -BEYOND_MATE && !s.stopped) fail = false;
            }
        }
    } else if (s.root_score >= prev + w && !s.stopped) {
        const int32_t found = s.root_score;
        m = search_root(s, found - 1, found + wide, depth);
        if (s.root_score >= found + wide && !s.stopped) {
            m = search_root(s, s.root_score - 1, BEYOND_MATE, depth);
        } else if (s.root_score <= found - 1 && !s.stopped) {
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

// Deepens from iteration 1 on a budget of budget_cs from start, which it
// installs for the searches' polls and the thinking lines.
DeepeningResult iterative_deepening(Searcher& s, WallClock start, int32_t budget_cs, const Move* root_moves,
                                    int32_t root_count, int32_t saved_ep) {
    search_start = start;
    time_for_move = budget_cs;
    DeepeningResult r{zero_move, 0, false, false, 0};
    bool accepted = false;
    Move last_complete = zero_move;
    int32_t prev = 0;
    s.root_score = 0;
    for (s.iteration_depth = 1; s.iteration_depth <= MAX_ITERATION;) {
        const int32_t now = elapsed_cs();
        if (now > 2.0 / 3.0 * time_for_move && s.iteration_depth > 2) break;
        r.summary_cs = now;

        bool refused = false;
        const Move m = search_iteration(s, prev, &refused);
        pos.ep_square = saved_ep;
        if (!s.stopped && !same_move(m, zero_move)) last_complete = m;

        if (search_host.input_pending() && s.iteration_depth > 1) {
            if (search_request.pondering) {
                r.background_interrupted = true;
                return r;
            }
            if (!search_request.go_fast) break;
        }
        if (!s.root_fail && !refused) {
            if (s.stopped && s.root_score < prev - STOPPED_DROP_LIMIT && s.root_score > LOST_ANYWAY) break;
            if (s.root_score == -MATE_SCORE) {
                r.no_legal_move = true;
                return r;
            }
            accepted = true;
            r.best = m;
            prev = r.score = s.root_score;
            build_pv_string(s);
            if (!s.stopped) s.last_depth = s.iteration_depth;
            if (s.iteration_depth >= 2) post_thinking(s, s.root_score);
            if (prev > MATE_REPORTED && MATE_SCORE - s.root_score < s.iteration_depth) break;
        }
        if (s.stopped) break;
        clear_killer_counts(s);
        ++s.iteration_depth;
    }
    // Every iteration may have been refused; a legal move is still owed.
    if (!accepted) {
        r.best = same_move(last_complete, zero_move) ? first_legal_move(root_moves, root_count) : last_complete;
        r.score = 0;
    }
    return r;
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
int32_t open_root_moves(Searcher& s) {
    Move list[MOVE_LIST_SIZE];
    const int32_t n = generate_allowed_moves(list);
    int32_t open = 0;
    for (int32_t i = 0; i < n; ++i)
        if (move_is_legal(list, i) && !root_excluded_move(s, list[i])) ++open;
    return open;
}

// Losers games are mostly lost by one move that starts a long forcing line
// of the opponent's, beyond the alpha-beta search's horizon; a small proof
// tree below the move often proves that win in a few thousand nodes. A
// refuted move is left out and the alpha-beta search chooses again in the
// time left, as a fresh think of that time, until a choice holds, the time
// is spent or the refuted move is the last one open.
DeepeningResult verified_losers_choice(Searcher& s, DeepeningResult r, WallClock think_start, int32_t full,
                                       const Move* root_moves, int32_t root_count, int32_t saved_ep) {
    for (;;) {
        const int32_t left = full - cs_between(think_start, search_host.wall_clock());
        const int32_t check = std::min<int32_t>(left, static_cast<int32_t>(full * LOSERS_CHECK_PERCENT / 100));
        // A mate the alpha-beta search sees needs no check.
        if (check < VERIFY_MIN_TIME || same_move(r.best, zero_move) || r.score > MATE_REPORTED ||
            search_host.input_pending())
            break;
        if (!proof_refutes_move(r.best, check)) break;
        proof_report_refuted(r.best);
        if (open_root_moves(s) < 2) break;
        pos.ep_square = saved_ep;
        s.root_excluded[s.root_excluded_count++] = r.best;
        const int32_t rest = full - cs_between(think_start, search_host.wall_clock());
        if (rest < VERIFY_MIN_TIME) break;
        const int32_t budget = static_cast<int32_t>(int64_t{rest} * (100 - LOSERS_VERIFY_PERCENT) / 100);
        const DeepeningResult again =
            iterative_deepening(s, search_host.wall_clock(), budget, root_moves, root_count, saved_ep);
        pos.ep_square = saved_ep;
        if (again.background_interrupted || again.no_legal_move) break;
        r.best = again.best;
        r.score = again.score;
    }
    return r;
}

// The think proper, on the installed request and host.
Move run_think(Searcher& s) {
    reset_think_counters(s);
    s.mode = search_request.search_mode;
    // Set before the first poll, which may print the elapsed time.
    const WallClock think_start = search_host.wall_clock();
    search_start = think_start;
    if (search_host.input_pending() && (search_request.analyzing || search_request.pondering)) return zero_move;

    const int32_t saved_ep = pos.ep_square;

    Move root_moves[MOVE_LIST_SIZE];
    const int32_t root_count = generate_moves(root_moves, GEN_ALL).count;
    if (root_count == 1 && move_is_legal(root_moves, 0)) return root_moves[0];
    if (rules().captures_compulsory && rules().king_royal) {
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
            if (rules().partner_board && increment_cs(search_request.clock) != 0) {
                held_book_move = book;
            } else {
                print_book_move(book);
                bank_time(increment_cs(search_request.clock));
                return book;
            }
        }
    }

    classify_game_phase();
    print_phase();
    // The root list again: the book probes may have generated elsewhere, and
    // the bughouse budget reads the root's move count.
    const int32_t full = think_budget(generate_allowed_moves(root_moves));
    time_for_move = full;

    pn_move = zero_move;
    s.root_excluded_count = 0;
    bool handed_over = false;
    if (proof_chooses_moves() && !search_request.pondering) {
        // Suicide keeps the proof search's choice: handed to the alpha-beta
        // search as in losers, it scored far lower in matches.
        const bool shared = rules().proof_shares_time && !search_request.analyzing;
        proof_choose_move(shared ? static_cast<int32_t>(int64_t{full} * LOSERS_PROOF_PERCENT / 100) : full);
        pos.ep_square = saved_ep;
        handed_over = shared && pn_move.target != 0 && search_outcome.game_result == RESULT_NONE &&
                      alpha_beta_takes_over(s);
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
        clear_search_tables(s);
        cpu_start = search_host.processor_ms();
        const int32_t budget =
            handed_over ? static_cast<int32_t>(int64_t{full} * (100 - LOSERS_VERIFY_PERCENT) / 100) : full;
        DeepeningResult r = iterative_deepening(s, think_start, budget, root_moves, root_count, saved_ep);
        pos.ep_square = saved_ep;
        if (handed_over && !r.background_interrupted && !r.no_legal_move)
            r = verified_losers_choice(s, r, think_start, full, root_moves, root_count, saved_ep);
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

    if (!search_request.pondering) record_proved_result(score);

    if (search_request.post_mode && search_request.xboard_mode && !search_request.pondering &&
        search_outcome.game_result == RESULT_NONE && !has_pn_move) {
        if (score > MATE_REPORTED) announce_mate(score);
        if (cpu_seconds > 0 && !rules().partner_board) whisper_summary(s, score, summary_cs, cpu_seconds);
    }

    if (search_outcome.game_result == RESULT_NONE && s.last_depth >= 3 && !has_pn_move && !search_request.pondering &&
        !rules().partner_board)
        learn_store(score, s.root_best_index, s.last_depth);

    if (rules().partner_board) {
        // A background search looks at the position from whoever is to
        // move, and a sit is already decided: only the engine's own think
        // decides to sit.
        if (!search_request.pondering && sits_instead_of_moving(score)) return best;
        if (held_book_move.target != 0) {
            print_book_move(held_book_move);
            bank_time(increment_cs(search_request.clock));
            return held_book_move;
        }
    }
    return best;
}

}  // namespace

SearchOutcome think(const SearchRequest& request, const SearchHost& host) {
    begin_search(request, host);
    search_outcome.move = run_think(main_searcher);
    return search_outcome;
}

Move search_root(Searcher& s, int32_t alpha, int32_t beta, int32_t depth) {
    Move best = zero_move;
    pos.ply = 1;
    s.follow_pv = 1;
    s.stopped = 0;
    s.root_fail = 0;
    s.root_score = -MATE_SCORE;
    bool first = true, no_moves = true;

    if (is_repetition()) {
        search_outcome.game_result = RESULT_REPETITION;
        s.root_score = 0;
        s.pv_length[1] = 0;
        return zero_move;
    }
    s.pv_length[1] = 1;
    const bool in_check = search_in_check();
    if (in_check) {
        ++s.stats.check_extensions;
        ++depth;
    }

    Move moves[MOVE_LIST_SIZE];
    int32_t scores[MOVE_LIST_SIZE];
    const int32_t count = generate_allowed_moves(moves);
    order_moves(s, moves, scores, count, -1);
    const bool show_first = search_request.post_mode || !search_request.xboard_mode;

    for (int32_t i; (i = pick_next(scores, count)) >= 0;) {
        const Move& m = moves[i];
        make_move(moves, i);
        record_move(s, m);
        if (!last_move_legal(moves, i) || root_excluded_move(s, m)) {
            unmake_move(moves, i);
            continue;
        }
        ++s.nodes;
        int32_t score;
        if (!first && s.iteration_depth >= 2) {
            score = -search(s, -alpha - 1, -alpha, depth - 1, 0);
            if (score > s.root_score && !s.stopped) {
                s.root_score = score;
                s.root_best_index = i;
                best = m;
            }
            if (score > alpha && !s.stopped) {
                if (score >= beta) {
                    print_root_note(s, score, moves, i, "!!");
                } else {
                    set_root_line(s, m);
                    print_root_note(s, score, moves, i, "!");
                    score = -search(s, -beta, -score, depth - 1, 0);
                    if (score >= beta && !s.stopped) print_root_note(s, score, moves, i, "!!");
                }
            }
        } else {
            score = -search(s, -beta, -alpha, depth - 1, 0);
            if (!s.stopped && show_first && s.iteration_depth >= 2) {
                if (score >= beta) {
                    set_root_line(s, m);
                    print_root_note(s, score, moves, i, "!!");
                } else if (score > alpha) {
                    set_root_line(s, m);
                    post_thinking(s, score);
                } else {
                    print_root_note(s, score, moves, i, "??");
                }
            }
        }
        if (score > s.root_score && !s.stopped) {
            s.root_score = score;
            s.root_best_index = i;
            best = m;
        }
        if (s.stopped && no_moves) s.root_fail = 1;
        no_moves = false;

        unmake_move(moves, i);
        if (s.stopped) return best;

        if (score > alpha) {
            add_killer(s, m, 1);
            add_history(s, m, depth);
            best = m;
            s.root_best_index = i;
            set_root_line(s, m);
            alpha = s.root_score = score;
            if (score >= beta) return best;
            if (search_request.post_mode && s.iteration_depth >= 2) post_thinking(s, score);
        }
        first = false;
    }

    if (no_moves) {
        if (!search_request.pondering) {
            if (rules().no_move_wins)
                search_outcome.game_result = pos.white_to_move ? RESULT_WHITE_WINS : RESULT_BLACK_WINS;
            else if (in_check)
                search_outcome.game_result = pos.white_to_move ? RESULT_BLACK_WINS : RESULT_WHITE_WINS;
            else
                search_outcome.game_result = RESULT_STALEMATE;
        }
    } else if (!search_request.pondering && fifty_moves_passed()) {
        search_outcome.game_result = RESULT_FIFTY;
        s.root_score = 0;
        s.pv_length[1] = 0;
        return zero_move;
    }
    return best;
}
