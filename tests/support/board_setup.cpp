#include "support/board_setup.h"

#include <gtest/gtest.h>

#include "board/makemove.h"
#include "board/notation.h"
#include "board/setup.h"

namespace {

struct KeysReady {
    KeysReady() { init_zobrist(); }
};

}  // namespace

void setup_board(Variant v, const char* fen, const char* holding) {
    static KeysReady keys;
    // The holding line's extra pawn goes to White, the side the engine does
    // not play.
    engine_side = 0;
    set_up_position(pos, v, fen, holding);
    main_searcher.pos = pos;
}

std::string moves_text(const Move* list, int32_t n) {
    std::string out;
    char text[COORD_TEXT_SIZE];
    for (int32_t i = 0; i < n; ++i) {
        move_to_coord(list[i], text);
        if (i) out += ' ';
        out += text;
    }
    return out;
}

std::string generated_moves_text(GenMode mode, GenResult* result) {
    Move list[MOVE_LIST_SIZE];
    const GenResult gen = generate_moves(pos, list, mode);
    if (result) *result = gen;
    return moves_text(list, gen.count);
}

Move find_move(Position& on, const char* text) {
    Move list[MOVE_LIST_SIZE];
    const int32_t n = generate_moves(on, list, GEN_ALL).count;
    char coord[COORD_TEXT_SIZE];
    for (int i = 0; i < n; ++i) {
        move_to_coord(list[i], coord);
        if (std::string(coord) == text) return list[i];
    }
    ADD_FAILURE() << "no generated move " << text;
    return zero_move;
}

void play_game_move(const char* text) {
    const Move m = find_move(text);
    pos.ply = 0;
    make_move(pos, &m, 0);
    pos.ply = 0;
    pos.hash_history[++pos.move_number] = pos.hash;
    rebuild_piece_list(pos);
    main_searcher.pos = pos;
}
