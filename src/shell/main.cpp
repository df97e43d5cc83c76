// A small command driver over the board: enough to set up positions in any
// variant, play moves, print the diagram and count perft nodes.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/makemove.h"
#include "board/notation.h"
#include "board/position.h"
#include "board/setup.h"
#include "board/values.h"
#include "diag/perft.h"
#include "shell/game.h"

namespace {

constexpr int LINE_MAX_CHARS = INPUT_LINE_MAX;

// Reads one line, keeping its first 255 characters; false at end of input.
bool read_line(char* line) {
    int c, n = 0;
    while ((c = std::getchar()) != EOF && c != '\n')
        if (n < LINE_MAX_CHARS) line[n++] = static_cast<char>(c);
    if (n > 0 && line[n - 1] == '\r') --n;
    line[n] = '\0';
    return c != EOF || n > 0;
}

void refresh_keys() {
    pos.hash = compute_hash();
    pos.hold_hash = HOLD_HASH_BASE;
    pos.move_number = 0;
    pos.ply = 0;
    pos.hash_history[0] = pos.hash;
}

void select_variant(const char* line) {
    struct Name {
        const char* name;
        Variant variant;
        const int32_t* values;
    };
    static const Name names[] = {
        {"normal", VARIANT_NORMAL, piece_value_normal},         {"crazyhouse", VARIANT_CRAZYHOUSE, piece_value_crazyhouse},
        {"bughouse", VARIANT_BUGHOUSE, piece_value_crazyhouse}, {"suicide", VARIANT_SUICIDE, piece_value_suicide},
        {"giveaway", VARIANT_SUICIDE, piece_value_suicide},     {"losers", VARIANT_LOSERS, piece_value_suicide},
    };
    for (const Name& n : names) {
        if (std::strstr(line, n.name)) {
            variant = n.variant;
            select_piece_values(n.values);
            break;
        }
    }
    captures_only = 0;
    refresh_keys();
}

void play_move(const Move& m) {
    pos.ply = 0;
    make_move(&m, 0);
    pos.ply = 0;
    ++pos.move_number;
    if (pos.move_number < MAX_GAME_MOVES) pos.hash_history[pos.move_number] = pos.hash;
    rebuild_piece_list();
}

void handle_line(const char* line) {
    Move m;
    if (looks_like_move(line)) {
        if (parse_user_move(line, &m))
            play_move(m);
        else
            std::printf("Illegal move: %s\n", line);
    } else if (std::strncmp(line, "perft", 5) == 0) {
        int depth = 0;
        std::sscanf(line + 5, "%d", &depth);
        perft_count = 0;
        perft(depth);
        std::printf("Raw nodes for depth %d: %lld\n", depth, static_cast<long long>(perft_count));
    } else if (std::strncmp(line, "variant", 7) == 0) {
        select_variant(line);
    } else if (std::strncmp(line, "setboard ", 9) == 0) {
        set_board_from_fen(line + 9);
        refresh_keys();
    } else if (std::strncmp(line, "holding", 7) == 0) {
        parse_holding(line);
    } else if (std::strcmp(line, "d") == 0 || std::strcmp(line, "diagram") == 0) {
        print_board(stdout, 1);
    } else if (std::strcmp(line, "new") == 0) {
        variant = VARIANT_BUGHOUSE;
        select_piece_values(piece_value_crazyhouse);
        new_game();
        refresh_keys();
    } else if (std::strcmp(line, "force") != 0 && line[0] != '\0') {
        std::printf("Illegal move: %s\n", line);
    }
}

}  // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    init_zobrist();
    select_piece_values(piece_value_crazyhouse);
    new_game();
    refresh_keys();
    char line[LINE_MAX_CHARS + 1];
    while (read_line(line)) {
        if (std::strcmp(line, "quit") == 0) break;
        handle_line(line);
    }
    return EXIT_SUCCESS;
}
