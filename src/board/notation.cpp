#include "board/notation.h"

#include <cctype>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/position.h"
#include "board/rules.h"

const char PIECE_LETTERS[15] = "FPpNnKkRrQqBbE";

namespace {

inline char file_letter(int32_t s) { return static_cast<char>(file_of[s] + 96); }

inline char upper_letter(int32_t code) { return static_cast<char>(std::toupper(PIECE_LETTERS[code])); }

char promotion_letter(int32_t promoted) {
    switch (promoted) {
        case PC_WN:
        case PC_BN: return 'n';
        case PC_WK:
        case PC_BK: return 'k';
        case PC_WR:
        case PC_BR: return 'r';
        case PC_WB:
        case PC_BB: return 'b';
        default: return 'q';
    }
}

// The first legal move of a like piece from another square to the same
// target; its origin decides how the move is disambiguated.
int32_t ambiguous_origin(Position& pos, const Move& m) {
    Move list[MOVE_LIST_SIZE];
    const int32_t piece = pos.board[m.from];
    const int32_t n = generate_moves(pos, list, GEN_ALL).count;
    for (int32_t i = 0; i < n; ++i) {
        const Move& o = list[i];
        if (o.target != m.target || o.from == m.from || o.from == 0 || pos.board[o.from] != piece) continue;
        if (move_is_legal(pos, list, i)) return o.from;
    }
    return 0;
}

void piece_san(Position& pos, const Move& m, char* text) {
    const char letter = upper_letter(pos.board[m.from]);
    const char* x = pos.board[m.target] != PC_EMPTY ? "x" : "";
    const int32_t other = ambiguous_origin(pos, m);
    if (other == 0)
        std::snprintf(text, SAN_TEXT_SIZE, "%c%s%c%d", letter, x, file_letter(m.target), rank_of[m.target]);
    else if (file_of[other] == file_of[m.from])
        std::snprintf(text, SAN_TEXT_SIZE, "%c%d%s%c%d", letter, rank_of[m.from], x, file_letter(m.target),
                      rank_of[m.target]);
    else
        std::snprintf(text, SAN_TEXT_SIZE, "%c%c%s%c%d", letter, file_letter(m.from), x, file_letter(m.target),
                      rank_of[m.target]);
}

void pawn_san(Position& pos, const Move& m, char* text) {
    const bool quiet = pos.board[m.target] == PC_EMPTY && !m.ep;
    const char to_file = file_letter(m.target);
    const int32_t to_rank = rank_of[m.target];
    if (quiet && m.promoted)
        std::snprintf(text, SAN_TEXT_SIZE, "%c%d=%c", to_file, to_rank, upper_letter(m.promoted));
    else if (quiet)
        std::snprintf(text, SAN_TEXT_SIZE, "%c%d", to_file, to_rank);
    else if (m.promoted)
        std::snprintf(text, SAN_TEXT_SIZE, "%cx%c%d=%c", file_letter(m.from), to_file, to_rank,
                      upper_letter(m.promoted));
    else
        std::snprintf(text, SAN_TEXT_SIZE, "%cx%c%d", file_letter(m.from), to_file, to_rank);
}

void append_check_mark(Position& pos, const Move& m, char* text) {
    make_move(pos, &m, 0);
    const bool check = side_to_move_in_check(pos);
    const char* mark = !check ? "" : has_legal_move(pos) ? "+" : "#";
    unmake_move(pos, &m, 0);
    size_t len = 0;
    while (text[len]) ++len;
    std::snprintf(text + len, SAN_TEXT_SIZE - len, "%s", mark);
}

}  // namespace

void move_to_coord(const Move& m, char* text) {
    if (m.from == 0) {
        std::snprintf(text, COORD_TEXT_SIZE, "%c@%c%d", PIECE_LETTERS[m.promoted], file_letter(m.target),
                      rank_of[m.target]);
        return;
    }
    std::snprintf(text, COORD_TEXT_SIZE, "%c%d%c%d", file_letter(m.from), rank_of[m.from], file_letter(m.target),
                  rank_of[m.target]);
    if (m.promoted) {
        text[4] = promotion_letter(m.promoted);
        text[5] = '\0';
    }
}

void move_to_san(Position& pos, const Move& m, char* text) {
    const int32_t saved_ep = pos.ep_square;
    const int32_t piece = pos.board[m.from];
    if (m.from == 0)
        std::snprintf(text, SAN_TEXT_SIZE, "%c@%c%d", upper_letter(m.promoted), file_letter(m.target),
                      rank_of[m.target]);
    else if (piece == PC_WP || piece == PC_BP)
        pawn_san(pos, m, text);
    else if (m.castled == CASTLE_WHITE_SHORT || m.castled == CASTLE_BLACK_SHORT)
        std::snprintf(text, SAN_TEXT_SIZE, "O-O");
    else if (m.castled)
        std::snprintf(text, SAN_TEXT_SIZE, "O-O-O");
    else
        piece_san(pos, m, text);
    pos.ep_square = saved_ep;
    if (rules().check_exists) append_check_mark(pos, m, text);
}

int32_t looks_like_move(const char* line) {
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // Each test fails on the terminator, so nothing past it is read.
    return letter(line[0]) && (digit(line[1]) || line[1] == '@') && letter(line[2]) && digit(line[3]);
}

namespace {

bool same_text_ignoring_case(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

}  // namespace

int32_t parse_user_move(Position& pos, const char* line, Move* result) {
    Move list[MOVE_LIST_SIZE];
    const int32_t n = generate_allowed_moves(pos, list);
    int32_t found = 0;
    char text[COORD_TEXT_SIZE];
    for (int32_t i = 0; i < n; ++i) {
        move_to_coord(list[i], text);
        if (!same_text_ignoring_case(text, line)) continue;
        make_move(pos, list, i);
        if (last_move_legal(pos, list, i)) {
            *result = list[i];
            found = 1;
        }
        unmake_move(pos, list, i);
    }
    return found;
}

void print_board(const Position& pos, FILE* out, int32_t orientation) {
    static const char* const diagram[14] = {"",   " P", "*P", " N", "*N", " K", "*K",
                                            " R", "*R", " Q", "*Q", " B", "*B", "  "};
    static const char rule[] = "+----+----+----+----+----+----+----+----+";
    if (rules().drops) {
        const int32_t* w = pos.hand[0];
        const int32_t* b = pos.hand[1];
        std::fputs(rules().partner_board ? "Bughouse chess variant\n" : "Crazyhouse chess variant\n", out);
        std::fprintf(out, "WP: %d WR: %d WB: %d WN: %d WQ: %d\n", w[PC_WP], w[PC_WR], w[PC_WB], w[PC_WN], w[PC_WQ]);
        std::fprintf(out, "BP: %d BR: %d BB: %d BN: %d BQ: %d\n", b[PC_BP], b[PC_BR], b[PC_BB], b[PC_BN], b[PC_BQ]);
    }
    const bool white_bottom = orientation & 1;
    std::fprintf(out, "  %s\n", rule);
    for (int32_t row = 0; row < 8; ++row) {
        const int32_t rank = white_bottom ? 8 - row : row + 1;
        std::fprintf(out, "%d |", rank);
        for (int32_t col = 0; col < 8; ++col) {
            const int32_t file = white_bottom ? col + 1 : 8 - col;
            const int32_t code = pos.board[square_at(file, rank)];
            std::fprintf(out, " %s |", diagram[code]);
        }
        std::fprintf(out, "\n  %s\n", rule);
    }
    if (white_bottom)
        std::fprintf(out, "\n     a    b    c    d    e    f    g    h\n\n");
    else
        std::fprintf(out, "\n     h    g    f    e    d    c    b    a\n\n");
}
