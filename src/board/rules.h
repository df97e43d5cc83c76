// The five variants as data: one constant row of rules and playing margins
// each. Move generation, the searches and the time allocation ask these
// properties; only the command interpreter, which selects a variant, and
// the places that name a variant's files speak of variants by name.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "board/values.h"

// Which static evaluation scores a position.
enum Evaluator : int32_t {
    EVALUATOR_NORMAL = 0,  // by game phase
    EVALUATOR_HOUSE = 1,   // crazyhouse and bughouse
    EVALUATOR_SUICIDE = 2,
    EVALUATOR_LOSERS = 3,
};

// Which victim and attacker tables order the captures.
enum CaptureOrder : int32_t {
    CAPTURE_ORDER_NORMAL = 0,
    CAPTURE_ORDER_HOUSE = 1,
    CAPTURE_ORDER_SUICIDE = 2,
};

// What scores a node at the search's horizon.
enum Horizon : int32_t {
    HORIZON_CAPTURES = 0,             // the capture search
    HORIZON_STATIC = 1,               // the evaluation alone
    HORIZON_COMPULSORY_CAPTURES = 2,  // captures while one is compulsory, then the evaluation
};

struct VariantRules {
    // The rules of play.
    bool captures_compulsory = false;  // a capture must be played while one is legal
    bool no_move_wins = false;         // a side without a legal move has won
    bool bare_king_wins = false;       // a side down to its king has won
    bool check_exists = false;         // check is counted and marked
    bool king_royal = false;           // a move may not leave the king attacked
    bool drops = false;                // pieces in hand may be dropped
    bool credits_captures = false;     // a capture credits the capturer's material
    bool captures_to_hand = false;     // the captured piece enters the capturer's own hand
    bool partner_board = false;        // a partner plays on a second board
    // How the engine plays it.
    const int32_t* piece_values = piece_value_normal;
    Evaluator evaluator = EVALUATOR_NORMAL;
    CaptureOrder capture_order = CAPTURE_ORDER_NORMAL;
    Horizon horizon = HORIZON_CAPTURES;
    bool proof_chooses = false;           // the proof search chooses the move
    bool proof_shares_time = false;       // and hands over to the alpha-beta search unless it proves something
    bool proof_weighs_chances = false;    // root moves by their chance of a win, the choice checked again
    bool proof_depth_bias = false;        // deeper proof-tree leaves start with larger numbers
    bool larger_time_share = false;       // a larger share of the clock per move in sudden death
    bool reads_input_after_move = false;  // console input waits until the engine has moved
    bool extends_recaptures = false;
    bool extends_pawn_to_seventh = false;
    bool extends_single_move = false;  // a lone move is searched one ply deeper
    bool unlimited_check_extension = false;
    bool deep_null_reduction = false;   // the null move reduced by 3 to 5 plies with the depth
    bool reduces_late_moves = false;    // the selective search reduces late quiet board moves
    bool prunes_shallow_nodes = false;  // and cuts shallow nodes by their static score and last quiet moves
    int32_t capture_weight = 2;         // a capture's value counted this often by the pruning margins
    int32_t futility_margin = 200;      // frontier and delta pruning
    int32_t aspiration_window = 100;    // half-width of an iteration's first window
    int32_t aspiration_wide = 600;      // of its re-search
};

// What a row leaves out is false, the first choice or the margins of the
// variants other than normal chess. Fields in declaration order.
inline constexpr VariantRules crazyhouse_rules{.check_exists = true,
                                               .king_royal = true,
                                               .drops = true,
                                               .credits_captures = true,
                                               .captures_to_hand = true,
                                               .piece_values = piece_value_crazyhouse,
                                               .evaluator = EVALUATOR_HOUSE,
                                               .capture_order = CAPTURE_ORDER_HOUSE,
                                               .horizon = HORIZON_CAPTURES,
                                               .proof_depth_bias = true,
                                               .reads_input_after_move = true,
                                               .reduces_late_moves = true,
                                               .prunes_shallow_nodes = true};

// Crazyhouse with a partner: the captured pieces go to the partner's hand.
constexpr VariantRules bughouse_from(VariantRules r) {
    r.captures_to_hand = false;
    r.partner_board = true;
    // Matches measure crazyhouse, not bughouse: the reductions wait for a
    // measurement of their own here.
    r.reduces_late_moves = false;
    r.prunes_shallow_nodes = false;
    return r;
}

// Indexed by Variant.
inline constexpr VariantRules variant_rules[] = {
    crazyhouse_rules,
    bughouse_from(crazyhouse_rules),
    // VARIANT_NORMAL
    {.check_exists = true,
     .king_royal = true,
     .piece_values = piece_value_normal,
     .evaluator = EVALUATOR_NORMAL,
     .capture_order = CAPTURE_ORDER_NORMAL,
     .horizon = HORIZON_CAPTURES,
     .proof_depth_bias = true,
     .extends_recaptures = true,
     .extends_pawn_to_seventh = true,
     .unlimited_check_extension = true,
     .deep_null_reduction = true,
     .reduces_late_moves = true,
     .capture_weight = 1,
     .futility_margin = 100,
     .aspiration_window = 50,
     .aspiration_wide = 350},
    // VARIANT_SUICIDE: the king is a piece like any other.
    {.captures_compulsory = true,
     .no_move_wins = true,
     .credits_captures = true,
     .piece_values = piece_value_suicide,
     .evaluator = EVALUATOR_SUICIDE,
     .capture_order = CAPTURE_ORDER_SUICIDE,
     .horizon = HORIZON_STATIC,
     .proof_chooses = true,
     .proof_weighs_chances = true,
     .larger_time_share = true,
     .extends_pawn_to_seventh = true,
     .extends_single_move = true},
    // VARIANT_LOSERS: being mated or stalemated wins too.
    {.captures_compulsory = true,
     .no_move_wins = true,
     .bare_king_wins = true,
     .check_exists = true,
     .king_royal = true,
     .credits_captures = true,
     .piece_values = piece_value_suicide,
     .evaluator = EVALUATOR_LOSERS,
     .capture_order = CAPTURE_ORDER_HOUSE,
     .horizon = HORIZON_COMPULSORY_CAPTURES,
     .proof_chooses = true,
     .proof_shares_time = true,
     .larger_time_share = true,
     .extends_pawn_to_seventh = true},
};

static_assert(VARIANT_CRAZYHOUSE == 0 && VARIANT_BUGHOUSE == 1 && VARIANT_NORMAL == 2 && VARIANT_SUICIDE == 3 &&
                  VARIANT_LOSERS == 4,
              "the rows follow the Variant codes");

// The rules of the variant being played.
inline const VariantRules& rules() { return variant_rules[variant]; }
