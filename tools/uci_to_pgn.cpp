// Turns the games written by tools/make_book_games.py ("index result move
// move ..." per line, coordinate notation) into PGN in the engine's own
// algebraic notation, so that the "book" command matches every move. A
// move the engine does not accept ends that game there with result "*"
// (the other engine's rules may differ in a corner); the number of games
// cut short goes to standard error.
//
// Built with the engine (build/vadur_uci_to_pgn); tools/book_pgn.sh runs it.
// Run:  build/vadur_uci_to_pgn VARIANT "WHITE AND BLACK NAME" < games.uci > games.pgn
//   VARIANT: normal, crazyhouse, suicide or losers.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/position.h"
#include "board/values.h"
#include "shell/game.h"

namespace {

// The position the tool replays its games on.
Position pos;

struct VariantName {
    const char* name;
    Variant variant;
    const int32_t* values;
};

const VariantName VARIANTS[] = {
    {"normal", VARIANT_NORMAL, piece_value_normal},
    {"crazyhouse", VARIANT_CRAZYHOUSE, piece_value_crazyhouse},
    {"suicide", VARIANT_SUICIDE, piece_value_suicide},
    {"losers", VARIANT_LOSERS, piece_value_suicide},
};

// The same start as the book builder's, so the notation is the one it
// compares with.
void start_game() {
    new_game(pos);
    refresh_hash(pos);
    start_new_record(pos);
    pos.ply = 0;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Plays the legal move written in coordinates; its algebraic text, or ""
// when there is none.
std::string play(const std::string& coord) {
    Move list[MOVE_LIST_SIZE];
    const int32_t n = generate_moves(pos, list, GEN_ALL).count;
    char text[COORD_TEXT_SIZE];
    char san[SAN_TEXT_SIZE];
    for (int32_t i = 0; i < n; ++i) {
        move_to_coord(list[i], text);
        if (lower(text) != lower(coord)) continue;
        move_to_san(pos, list[i], san);
        make_move(pos, list, i);
        if (last_move_legal(pos, list, i)) return san;
        unmake_move(pos, list, i);
    }
    return "";
}

void write_game(const VariantName& v, const char* player, int index, const std::string& played_result,
                const std::vector<std::string>& moves, int* cut) {
    start_game();
    std::string text;
    size_t played = 0;
    for (; played < moves.size(); ++played) {
        const std::string san = play(moves[played]);
        if (san.empty()) break;
        if (played % 2 == 0) text += std::to_string(played / 2 + 1) + ". ";
        text += san + " ";
    }
    const bool whole = played == moves.size();
    if (!whole) ++*cut;
    const std::string result = whole ? played_result : std::string("*");
    std::printf("[Event \"Vadur book games\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"%d\"]\n", index + 1);
    std::printf("[White \"%s\"]\n[Black \"%s\"]\n[Result \"%s\"]\n", player, player, result.c_str());
    if (v.variant != VARIANT_NORMAL) std::printf("[Variant \"%s\"]\n", v.name);
    std::printf("\n");
    // Lines of at most 80 characters, as PGN asks.
    std::istringstream words(text + result);
    std::string line;
    for (std::string w; words >> w;) {
        if (!line.empty() && line.size() + 1 + w.size() > 79) {
            std::printf("%s\n", line.c_str());
            line.clear();
        }
        line += (line.empty() ? "" : " ") + w;
    }
    std::printf("%s\n\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s normal|crazyhouse|suicide|losers PLAYER < games.uci\n", argv[0]);
        return 2;
    }
    const VariantName* v = nullptr;
    for (const VariantName& candidate : VARIANTS)
        if (std::strcmp(argv[1], candidate.name) == 0) v = &candidate;
    if (!v) {
        std::fprintf(stderr, "unknown variant %s\n", argv[1]);
        return 2;
    }
    init_zobrist();
    variant = v->variant;
    select_piece_values(v->values);

    struct Game {
        int index;
        std::string result;
        std::vector<std::string> moves;
    };
    std::vector<Game> games;
    std::string line;
    char buffer[8192];
    while (std::fgets(buffer, sizeof buffer, stdin)) {
        std::istringstream in(buffer);
        Game g;
        if (!(in >> g.index >> g.result)) continue;
        for (std::string m; in >> m;) g.moves.push_back(m);
        games.push_back(g);
    }
    // Workers finish out of order; the collection is in game order.
    std::sort(games.begin(), games.end(), [](const Game& a, const Game& b) { return a.index < b.index; });
    int cut = 0;
    for (const Game& g : games) write_game(*v, argv[2], g.index, g.result, g.moves, &cut);
    std::fprintf(stderr, "%s: %zu games, %d cut short\n", v->name, games.size(), cut);
}
