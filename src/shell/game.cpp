#include "shell/game.h"

int32_t engine_side = 0;
int32_t game_result = RESULT_NONE;
char book_line[INPUT_LINE_MAX + 1] = "";
int32_t book_ply = 0;
