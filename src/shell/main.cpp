// Entry point: start-up in its fixed order, then the main loop.
#include <cstdio>
#include <cstring>

#include "board/position.h"
#include "board/values.h"
#include "book/binbook.h"
#include "book/learn.h"
#include "book/textbook.h"
#include "bughouse/partner.h"
#include "eval/evaluate.h"
#include "search/proof.h"
#include "search/timeman.h"
#include "search/tt.h"
#include "shell/config.h"
#include "shell/game.h"

namespace {

void print_banner() {
    std::printf("\n");
    std::printf("Vadur version 8.5.1.Plorn.2.Vextramor.V002\n");
    std::printf("\n");
    std::printf("\n");
}

// What start-up resets beyond the initialisers of the state, which hold the
// other defaults (ratings, diagram, pondering, perft depth).
void set_defaults() {
    Position& pos = game_record.pos;
    std::memset(game_record.moves, 0, sizeof game_record.moves);
    std::memset(game_record.undo, 0, sizeof game_record.undo);
    pos.hold_hash = HOLD_HASH_BASE;
    ecache.probes = ecache.hits = 0;
    tt.probes = tt.hits = tt.stores = 0;
    book_learn_hash = 0;
    pos.ply = 0;
    reset_clock_settings();
    modes.xboard_mode = modes.edit_colour = engine_side = modes.pondering = modes.analyzing = 0;
    modes.force_mode = modes.edit_mode = has_partner = partner_sit = go_fast = 0;
    limits.clock.fixed_time = game_phase = root_black = forced_win_announced = 0;
    pos.move_number = 0;
    pos.hash_history[0] = pos.hash;
}

void start_up() {
    Position& pos = game_record.pos;
    // Unbuffered from the first line on, so that an interface sees every
    // message at once, start-up messages included.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    read_configuration();
    init_zobrist();
    select_variant(VARIANT_BUGHOUSE);
    if (!load_text_book()) std::printf("No .OPN opening book found.\n");
    open_learn_files();
    print_banner();
    start_new_game();
    pos.hash = compute_hash(pos);
    tt_clear();
    set_defaults();
}

}  // namespace

int main() {
    start_up();
    run_main_loop();
}
