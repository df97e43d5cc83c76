// Shell state that the rest of the engine reads: the side the engine plays,
// the result of the game and the opening-book ply. Written by the shell.
#pragma once

#include <cstdint>

enum GameResult : int32_t {
    RESULT_NONE = 0,
    RESULT_STALEMATE = 1,
    RESULT_BLACK_WINS = 2,
    RESULT_WHITE_WINS = 3,
    RESULT_FIFTY = 4,
    RESULT_REPETITION = 5,
};

// Longest input line kept (LINE_MAX is taken by the C library).
constexpr int INPUT_LINE_MAX = 255;

extern int32_t engine_side;  // 1 White, 0 Black
extern int32_t game_result;

// The game's moves as coordinate texts without separators (the first 40
// half-moves at most) and the number of half-moves counted into it.
extern char book_line[INPUT_LINE_MAX + 1];
extern int32_t book_ply;
