// One input line: a move to play or a command, tested in a fixed order.
#pragma once

#include <cstddef>

// Handles one line as read (at most 255 characters, without its line end).
void handle_line(const char* line);

// The prefix and column helpers of the command readers.
#include "board/text.h"
