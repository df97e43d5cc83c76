// Makes a collection of games for measuring the binary book: random legal
// normal-chess games with a bias towards a few moves per position, so that
// openings repeat as they do in real collections. Writes the PGN, builds the
// book from it and times the build and a probe.
//
// Built with the engine (build/vadur_book_collection).
// Run:  build/vadur_book_collection [games] [seed] [directory] [KeyCache bytes]
// Everything it writes goes into the directory (default /tmp/vadur-book).

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/notation.h"
#include "board/position.h"
#include "board/values.h"
#include "book/binbook.h"
#include "shell/game.h"

namespace {

// The position the tool replays its games on.
Position pos;

constexpr int GAME_PLIES = 80;

uint64_t rng_state = 1;

uint32_t next_random() {
    rng_state = rng_state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(rng_state >> 33);
}

uint32_t mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

void start_position() {
    new_game(pos);
    refresh_hash(pos);
    start_new_record(pos);
    pos.ply = 0;
}

// Ranks the legal moves by a fixed preference of the position and picks
// rank k with probability 2^-(k+1): popular lines, a long tail of others.
int32_t choose_move(const Move* list, const int32_t* legal, int32_t legal_count) {
    int32_t order[MOVE_LIST_SIZE];
    uint32_t pref[MOVE_LIST_SIZE];
    for (int32_t k = 0; k < legal_count; ++k) {
        const Move& m = list[legal[k]];
        order[k] = legal[k];
        pref[legal[k]] = mix(pos.hash ^ static_cast<uint32_t>(m.from * 977 + m.target * 131 + m.promoted));
    }
    std::sort(order, order + legal_count, [&](int32_t a, int32_t b) { return pref[a] < pref[b]; });
    int32_t rank = 0;
    while (rank + 1 < legal_count && (next_random() & 1)) ++rank;
    return order[rank];
}

void write_game(std::FILE* out, int32_t number) {
    static const char* results[] = {"1-0", "0-1", "1/2-1/2", "*"};
    const char* result = results[next_random() % 4];
    std::fprintf(out, "[Event \"Random %d\"]\n[Site \"?\"]\n[Round \"%d\"]\n[White \"A\"]\n[Black \"B\"]\n", number,
                 number);
    std::fprintf(out, "[Result \"%s\"]\n\n", result);
    start_position();
    int32_t column = 0;
    for (int32_t ply = 0; ply < GAME_PLIES; ++ply) {
        Move list[MOVE_LIST_SIZE];
        const int32_t n = generate_moves(pos, list, GEN_ALL).count;
        int32_t legal[MOVE_LIST_SIZE];
        int32_t legal_count = 0;
        for (int32_t i = 0; i < n; ++i) {
            make_move(pos, list, i);
            if (last_move_legal(pos, list, i)) legal[legal_count++] = i;
            unmake_move(pos, list, i);
        }
        if (legal_count == 0) break;
        const int32_t i = choose_move(list, legal, legal_count);
        char san[SAN_TEXT_SIZE];
        move_to_san(pos, list[i], san);
        char text[64];
        const bool comment = next_random() % 40 == 0;
        if (pos.white_to_move)
            std::snprintf(text, sizeof text, "%d. %s", ply / 2 + 1, san);
        else if (comment)
            std::snprintf(text, sizeof text, "{a note} %d... %s", ply / 2 + 1, san);
        else
            std::snprintf(text, sizeof text, "%s", san);
        const int32_t len = static_cast<int32_t>(std::strlen(text));
        if (column + len + 1 > 79) {
            std::fputc('\n', out);
            column = 0;
        } else if (column > 0) {
            std::fputc(' ', out);
            ++column;
        }
        std::fputs(text, out);
        column += len;
        make_move(pos, list, i);
    }
    std::fprintf(out, " %s\n\n", result);
}

const char* answer_pgn = nullptr;
const char* answer_cache = nullptr;
int32_t answers_given = 0;

int32_t give_answer(char* line) {
    const char* a = answers_given++ == 0 ? answer_pgn : answer_cache;
    std::snprintf(line, INPUT_LINE_MAX + 1, "%s", a);
    return 1;
}

double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int32_t games = argc > 1 ? std::atoi(argv[1]) : 5000;
    rng_state = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    const std::string dir = argc > 3 ? argv[3] : "/tmp/vadur-book";
    answer_cache = argc > 4 ? argv[4] : "1000000";
    mkdir(dir.c_str(), 0755);
    if (chdir(dir.c_str()) != 0) return 1;

    init_zobrist();
    select_variant(VARIANT_NORMAL);

    std::FILE* out = std::fopen("games.pgn", "w");
    if (!out) return 1;
    for (int32_t g = 1; g <= games; ++g) write_game(out, g);
    std::fclose(out);

    answer_pgn = "games.pgn";
    const auto built = std::chrono::steady_clock::now();
    build_binary_book(pos, give_answer);
    const double build_s = seconds_since(built);

    struct stat st {};
    stat("games.pgn", &st);
    const long pgn_bytes = static_cast<long>(st.st_size);
    stat("nbook.bin", &st);
    const long book_bytes = static_cast<long>(st.st_size);

    start_position();
    const auto probed = std::chrono::steady_clock::now();
    const Move m = probe_binary_book(pos);
    const double probe_s = seconds_since(probed);
    char text[COORD_TEXT_SIZE] = "none";
    if (m.target) move_to_coord(m, text);

    std::printf("\ngames %d, PGN %ld bytes, build %.3f s, book %ld bytes, probe %.3f ms (move %s)\n", games, pgn_bytes,
                build_s, book_bytes, probe_s * 1000.0, text);
    return 0;
}
