// A position: mailbox, piece list, holdings, keys and histories. The game
// record holds the game's; each searcher its own copy, which a think takes
// at its start. Board functions take the one they work on.
#pragma once

#include <array>
#include <cstdint>

// Piece codes: white pieces odd, black pieces even and non-zero.
enum PieceCode : int32_t {
    PC_FRAME = 0,
    PC_WP = 1,
    PC_BP = 2,
    PC_WN = 3,
    PC_BN = 4,
    PC_WK = 5,
    PC_BK = 6,
    PC_WR = 7,
    PC_BR = 8,
    PC_WQ = 9,
    PC_BQ = 10,
    PC_WB = 11,
    PC_BB = 12,
    PC_EMPTY = 13,
};

enum Variant : int32_t {
    VARIANT_CRAZYHOUSE = 0,
    VARIANT_BUGHOUSE = 1,
    VARIANT_NORMAL = 2,
    VARIANT_SUICIDE = 3,
    VARIANT_LOSERS = 4,
};

enum CastleKind : int32_t {
    CASTLE_NONE = 0,
    CASTLE_WHITE_SHORT = 1,
    CASTLE_WHITE_LONG = 2,
    CASTLE_BLACK_SHORT = 3,
    CASTLE_BLACK_LONG = 4,
};

// Squares of the 12 x 12 mailbox that the rules name directly.
// clang-format off
enum Square : int32_t {
    SQ_A1 = 26, SQ_B1 = 27, SQ_C1 = 28, SQ_D1 = 29, SQ_E1 = 30, SQ_F1 = 31, SQ_G1 = 32, SQ_H1 = 33,
    SQ_A8 = 110, SQ_B8 = 111, SQ_C8 = 112, SQ_D8 = 113, SQ_E8 = 114, SQ_F8 = 115, SQ_G8 = 116, SQ_H8 = 117,
};
// clang-format on

constexpr int BOARD_SQUARES = 144;
constexpr int PIECE_SLOTS = 62;  // slot 0 is scratch; slots 1..61 hold pieces
constexpr int MAX_PIECES = PIECE_SLOTS - 1;
static_assert(PIECE_SLOTS <= 64, "a slot mask holds one bit per slot");
constexpr int MAX_GAME_MOVES = 600;
constexpr int MAX_PLY = 100;
// Keys of a full game record and, after its last entry, a full search line.
constexpr int HASH_HISTORY_SIZE = MAX_GAME_MOVES + MAX_PLY;
constexpr int ZOBRIST_ROWS = 17;

// The most pieces of one kind a side can hold: every pawn of both bughouse
// sets. Keeps every holding count a valid column of the key table.
constexpr int MAX_HAND_COUNT = 32;

constexpr uint32_t HASH_SEED = 0xDEADBEEFu;
constexpr uint32_t HOLD_HASH_BASE = 0xC0FFEE00u;
constexpr int32_t RANDOM_MAX = 32767;

struct UndoRecord {
    int32_t captured_slot;
    int32_t captured_promoted;
    int32_t saved_ep_square;
    int32_t saved_fifty;
    // What the capture put into the capturer's hand: the piece code, or -1
    // for none, and 1 when the holding count rose too. The take-back reads
    // these, not the variant, which may have changed in between.
    int32_t credit_piece;
    int32_t credit_held;
};

struct Position {
    int32_t board[BOARD_SQUARES];
    int32_t moved[BOARD_SQUARES];
    int32_t piece_list[PIECE_SLOTS];
    int32_t square_slot[BOARD_SQUARES];
    int32_t piece_count;
    // Bit k set when slot k holds a piece of that side, [0] White and
    // [1] Black, so that a walk over one side's pieces skips the other's.
    uint64_t side_slots[2];
    int32_t slot_promoted[PIECE_SLOTS];
    int32_t white_to_move;
    int32_t ep_square;
    int32_t fifty;
    int32_t ply;
    int32_t move_number;
    int32_t white_king;
    int32_t black_king;
    int32_t white_castled;
    int32_t black_castled;
    int32_t hand[2][16];
    int32_t hand_material[2];
    int32_t material_sum;
    uint32_t hash;
    uint32_t hold_hash;
    uint32_t hash_history[HASH_HISTORY_SIZE];
    UndoRecord undo_stack[MAX_PLY];
};

// The variant being played. Written by the command interpreter.
extern Variant variant;
// The colour the engine plays: 1 White, 0 Black. Written by the shell's
// commands; read by the holding set-up and the partner commands.
extern int32_t engine_side;
// Why a bughouse engine sits by its own decision: it is lost whatever it
// plays, or every move gives away a piece that mates the partner. Shared by
// the partner commands, the think and the shell.
enum OwnSit : int32_t { SIT_NONE = 0, SIT_LOST = 1, SIT_MATING_PIECE = 2 };

// Placement keys by piece code and square; holding keys reuse the columns
// 0..MAX_HAND_COUNT of the piece rows. Filled once by init_zobrist.
extern uint32_t zobrist[ZOBRIST_ROWS][BOARD_SQUARES];

constexpr int32_t square_at(int file, int rank) { return 12 * (rank + 1) + (file + 1); }

using SquareTable = std::array<int32_t, BOARD_SQUARES>;

constexpr SquareTable make_coordinate_table(bool want_file) {
    SquareTable t{};
    for (int rank = 1; rank <= 8; ++rank)
        for (int file = 1; file <= 8; ++file) t[square_at(file, rank)] = want_file ? file : rank;
    return t;
}

// File and rank (1..8) of a square, 0 on the frame.
inline constexpr SquareTable file_of = make_coordinate_table(true);
inline constexpr SquareTable rank_of = make_coordinate_table(false);

constexpr bool is_piece(int32_t code) { return code >= PC_WP && code <= PC_BB; }
constexpr bool is_white_piece(int32_t code) { return (code & 1) && code != PC_EMPTY; }
constexpr bool is_black_piece(int32_t code) { return !(code & 1) && code != PC_FRAME; }

constexpr uint64_t slot_bit(int32_t k) { return uint64_t{1} << k; }

void random_seed(uint32_t value);
int32_t random_next();

void init_zobrist();
uint32_t compute_hash(const Position& pos);
void new_game(Position& pos);
void rebuild_piece_list(Position& pos);

// Which colours still have a piece on the board; kings count only with
// count_kings.
struct PieceHolders {
    bool white, black;
};
PieceHolders piece_holders(const Position& pos, bool count_kings);
