#include "board/setup.h"

#include <cstring>

#include "board/attacks.h"
#include "board/position.h"
#include "board/rules.h"
#include "board/values.h"

int32_t extra_pawn_side = -1;

namespace {

int32_t piece_from_letter(char c) {
    switch (c) {
        case 'P': return PC_WP;
        case 'N': return PC_WN;
        case 'B': return PC_WB;
        case 'R': return PC_WR;
        case 'Q': return PC_WQ;
        case 'K': return PC_WK;
        case 'p': return PC_BP;
        case 'n': return PC_BN;
        case 'b': return PC_BB;
        case 'r': return PC_BR;
        case 'q': return PC_BQ;
        case 'k': return PC_BK;
        default: return PC_FRAME;
    }
}

// The square named by a file letter and a rank digit, or 0 off the board.
int32_t square_from_text(char file, char rank) {
    if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return 0;
    return file + 12 * rank - 659;
}

// Cursor over the placement field; squares past the eighth file or below
// the first rank are read past without being written.
struct Placement {
    int32_t rank_index = 0;  // 0 for rank 8, 7 for rank 1
    int32_t column = 0;

    int32_t square() const {
        if (rank_index > 7 || column > 7) return 0;
        return square_at(column + 1, 8 - rank_index);
    }
};

const char* read_placement(Position& pos, const char* t) {
    Placement at;
    while (*t && *t != ' ' && *t != '\n') {
        const char c = *t;
        if (c >= '0' && c <= '9') {
            int32_t count = 0;
            while (*t >= '0' && *t <= '9') {
                if (count < 64) count = count * 10 + (*t - '0');
                ++t;
            }
            for (int32_t i = 0; i < count && at.column <= 7; ++i, ++at.column)
                if (const int32_t s = at.square()) pos.board[s] = PC_EMPTY;
            continue;
        }
        if (c == '/') {
            ++at.rank_index;
            at.column = 0;
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            const int32_t s = at.square();
            const int32_t code = piece_from_letter(c);
            if (s && code != PC_FRAME) {
                pos.board[s] = code;
                if (code == PC_WK) pos.white_king = s;
                if (code == PC_BK) pos.black_king = s;
            }
            ++at.column;
        }
        ++t;
    }
    return t;
}

const char* read_castling(Position& pos, const char* t) {
    static const int32_t castle_squares[6] = {SQ_E1, SQ_H1, SQ_A1, SQ_E8, SQ_H8, SQ_A8};
    for (int32_t s : castle_squares) pos.moved[s] = 1;
    for (; *t && *t != ' ' && *t != '\n'; ++t) {
        switch (*t) {
            case 'K': pos.moved[SQ_H1] = pos.moved[SQ_E1] = 0; break;
            case 'Q': pos.moved[SQ_A1] = pos.moved[SQ_E1] = 0; break;
            case 'k': pos.moved[SQ_H8] = pos.moved[SQ_E8] = 0; break;
            case 'q': pos.moved[SQ_A8] = pos.moved[SQ_E8] = 0; break;
            default: break;
        }
    }
    return t;
}

const char* read_en_passant(Position& pos, const char* t) {
    if (*t == '-') {
        pos.ep_square = 0;
        return t + 1;
    }
    if (*t == '\0' || *t == '\n' || t[1] == '\0' || t[1] == '\n') {
        // A file letter without its rank names no square.
        pos.ep_square = 0;
        return *t ? t + 1 : t;
    }
    pos.ep_square = square_from_text(t[0], t[1]);
    return t + 2;
}

// An en-passant square is kept only where a double step could have made it:
// empty, on the sixth rank from the mover's side, with the enemy pawn in front.
// Any other square would let the capture remove a piece that is not there.
void check_en_passant(Position& pos) {
    const int32_t s = pos.ep_square;
    if (s == 0) return;
    const bool sound = pos.white_to_move ? rank_of[s] == 6 && pos.board[s] == PC_EMPTY && pos.board[s - 12] == PC_BP
                                         : rank_of[s] == 3 && pos.board[s] == PC_EMPTY && pos.board[s + 12] == PC_WP;
    if (!sound) pos.ep_square = 0;
}

// The placement field as piece codes, rank 8 first, files a to h; its end
// (the blank after it) or nullptr when it is not eight ranks of eight
// squares. A holding in brackets after the last rank and the promotion mark
// "~" of crazyhouse texts are read past.
const char* decode_placement(const char* t, int32_t codes[8][8]) {
    int32_t rank = 0, column = 0;
    for (; *t && *t != ' '; ++t) {
        const char c = *t;
        if (c >= '0' && c <= '9') {
            int32_t count = 0;
            for (; *t >= '0' && *t <= '9'; ++t)
                if (count <= 8) count = count * 10 + (*t - '0');
            --t;
            if (count > 8 - column) return nullptr;
            for (int32_t i = 0; i < count; ++i) codes[rank][column++] = PC_EMPTY;
        } else if (c == '/') {
            if (column != 8 || rank == 7) return nullptr;
            ++rank;
            column = 0;
        } else if (c == '[') {
            if (rank != 7 || column != 8) return nullptr;
            while (*t && *t != ']' && *t != ' ') ++t;
            if (*t != ']') return nullptr;
        } else if (c == '~') {
            if (column == 0) return nullptr;
        } else {
            const int32_t code = piece_from_letter(c);
            if (code == PC_FRAME || column == 8) return nullptr;
            codes[rank][column++] = code;
        }
    }
    return rank == 7 && column == 8 ? t : nullptr;
}

// Whether the side not to move could be taken at once, found with the
// attack test on the decoded placement; the board is put back afterwards.
bool mover_gives_check(Position& pos, const int32_t codes[8][8], int32_t white_to_move) {
    int32_t saved[BOARD_SQUARES];
    std::memcpy(saved, pos.board, sizeof saved);
    const int32_t waiting_king = white_to_move ? PC_BK : PC_WK;
    int32_t king_square = 0;
    for (int32_t s = 0; s < BOARD_SQUARES; ++s) pos.board[s] = PC_FRAME;
    for (int32_t r = 0; r < 8; ++r)
        for (int32_t f = 0; f < 8; ++f) {
            const int32_t s = square_at(f + 1, 8 - r);
            pos.board[s] = codes[r][f];
            if (codes[r][f] == waiting_king) king_square = s;
        }
    const bool check = is_attacked(pos, king_square, white_to_move) != 0;
    std::memcpy(pos.board, saved, sizeof saved);
    return check;
}

}  // namespace

int32_t fen_is_playable(Position& pos, const char* text) {
    int32_t codes[8][8];
    const char* t = text;
    while (*t == ' ') ++t;
    t = decode_placement(t, codes);
    if (!t) return 0;
    while (*t == ' ') ++t;
    if ((*t != 'w' && *t != 'b') || (t[1] != '\0' && t[1] != ' ')) return 0;
    const int32_t white_to_move = *t == 'w';

    int32_t kings[2] = {0, 0};
    for (int32_t r = 0; r < 8; ++r)
        for (int32_t f = 0; f < 8; ++f) {
            const int32_t code = codes[r][f];
            if (code == PC_WK || code == PC_BK) ++kings[code == PC_BK];
            if ((code == PC_WP || code == PC_BP) && (r == 0 || r == 7)) return 0;
        }
    // Suicide kings are ordinary pieces: missing, many, and never in check.
    if (!rules().king_royal) return 1;
    if (kings[0] != 1 || kings[1] != 1) return 0;
    return !mover_gives_check(pos, codes, white_to_move);
}

void set_board_from_fen(Position& pos, const char* text) {
    for (int s = 0; s < BOARD_SQUARES; ++s) pos.board[s] = PC_FRAME;
    pos.white_castled = pos.black_castled = 0;
    // A position from text carries no promotion history.
    std::memset(pos.slot_promoted, 0, sizeof pos.slot_promoted);

    const char* t = text;
    while (*t == ' ') ++t;
    t = read_placement(pos, t);
    int32_t field = 0;
    while (*t == ' ' && field < 3) {
        while (*t == ' ') ++t;
        ++field;
        if (field == 1) {
            pos.white_to_move = *t == 'w' ? 1 : 0;
            while (*t && *t != ' ' && *t != '\n') ++t;
        } else if (field == 2) {
            t = read_castling(pos, t);
        } else {
            t = read_en_passant(pos, t);
        }
    }
    check_en_passant(pos);
    rebuild_piece_list(pos);
}

void edit_place_piece(Position& pos, int32_t colour, char piece, char file, char rank) {
    const int32_t s = square_from_text(file, rank);
    if (s == 0) return;
    int32_t code;
    switch (piece) {
        case 'p': code = PC_WP; break;
        case 'n': code = PC_WN; break;
        case 'b': code = PC_WB; break;
        case 'r': code = PC_WR; break;
        case 'q': code = PC_WQ; break;
        case 'k': code = PC_WK; break;
        case 'x': pos.board[s] = PC_EMPTY; return;
        default: return;
    }
    code += colour ? 1 : 0;
    pos.board[s] = code;
    if (code == PC_WK) pos.white_king = s;
    if (code == PC_BK) pos.black_king = s;
}

void edit_clear_board(Position& pos) {
    for (int s = 0; s < BOARD_SQUARES; ++s) pos.board[s] = file_of[s] ? PC_EMPTY : PC_FRAME;
    std::memset(pos.moved, 0, sizeof pos.moved);
    pos.ep_square = 0;
    std::memset(pos.piece_list, 0, sizeof pos.piece_list);
    std::memset(pos.slot_promoted, 0, sizeof pos.slot_promoted);
    pos.piece_count = 0;
    pos.material_sum = 0;
    std::memset(pos.hand, 0, sizeof pos.hand);
    pos.hand_material[0] = pos.hand_material[1] = 0;
    extra_pawn_side = -1;
    pos.fifty = 0;
    rebuild_piece_list(pos);
}

void parse_holding(Position& pos, const char* line) {
    std::memset(pos.hand, 0, sizeof pos.hand);
    pos.hand_material[0] = pos.hand_material[1] = 0;
    // The side the engine does not play gets one pawn, keyed at count 0.
    const int32_t other = engine_side ? 1 : 0;
    const int32_t other_pawn = PC_WP + other;
    pos.hand[other][other_pawn] = 1;
    pos.hold_hash = HOLD_HASH_BASE ^ zobrist[other_pawn][0];
    extra_pawn_side = other;

    const char* t = line;
    for (int32_t side = 0; side < 2; ++side) {
        while (*t && *t != '[') ++t;
        if (*t == '\0') return;
        for (++t; *t != ']'; ++t) {
            int32_t code;
            switch (*t) {
                // clang-format off
                case 'P': case 'p': code = PC_WP; break;
                case 'N': case 'n': code = PC_WN; break;
                case 'B': case 'b': code = PC_WB; break;
                case 'R': case 'r': code = PC_WR; break;
                case 'Q': case 'q': code = PC_WQ; break;
                // clang-format on
                default: return;
            }
            code += side;
            // No game puts more than every pawn of two sets into one hand.
            if (pos.hand[side][code] >= MAX_HAND_COUNT) continue;
            const int32_t count = ++pos.hand[side][code];
            pos.hold_hash ^= zobrist[code][count];
        }
        ++t;
    }
}

void refresh_hash(Position& pos) {
    pos.hash = compute_hash(pos);
    pos.hold_hash = HOLD_HASH_BASE;
}

void start_new_record(Position& pos) {
    pos.move_number = 0;
    pos.hash_history[0] = pos.hash;
}

void set_up_board(Position& pos, const char* fen) {
    set_board_from_fen(pos, fen);
    refresh_hash(pos);
    start_new_record(pos);
}

void set_up_position(Position& pos, Variant v, const char* fen, const char* holding) {
    select_variant(v);
    restore_hand_values();
    new_game(pos);
    set_up_board(pos, fen);
    pos.ply = 0;
    if (holding && *holding) parse_holding(pos, holding);
}

namespace {

// The holdings key as parse_holding builds it: the lent pawn keyed at count
// 0, the real pieces of its kind from count 2 on.
uint32_t holdings_key(Position& pos) {
    uint32_t h = HOLD_HASH_BASE;
    for (int32_t side = 0; side < 2; ++side)
        for (int32_t code = PC_WP; code <= PC_BB; ++code) {
            int32_t first = 1;
            if (side == extra_pawn_side && code == PC_WP + side && pos.hand[side][code] > 0) {
                h ^= zobrist[code][0];
                first = 2;
            }
            for (int32_t k = first; k <= pos.hand[side][code]; ++k) h ^= zobrist[code][k];
        }
    return h;
}

}  // namespace

void settle_extra_pawn(Position& pos) {
    const int32_t other = engine_side ? 1 : 0;
    if (extra_pawn_side < 0 || extra_pawn_side == other) return;
    // When that side's pawns have all been dropped since, the lent one went
    // with them and there is none to move.
    if (pos.hand[extra_pawn_side][PC_WP + extra_pawn_side] > 0) {
        --pos.hand[extra_pawn_side][PC_WP + extra_pawn_side];
        ++pos.hand[other][PC_WP + other];
        extra_pawn_side = other;
    } else {
        extra_pawn_side = -1;
    }
    pos.hold_hash = holdings_key(pos);
}

int32_t real_hand_count(const Position& pos, int32_t side, int32_t code) {
    const int32_t n = pos.hand[side][code];
    return side == extra_pawn_side && code == PC_WP + side && n > 0 ? n - 1 : n;
}
