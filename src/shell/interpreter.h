// One input line: a move to play or a command, tested in a fixed order.
#pragma once

#include <cstddef>

// Handles one line as read (at most 255 characters, without its line end).
void handle_line(const char* line);

// Whether the line begins with the word (a prefix command).
bool has_prefix(const char* line, const char* word);

// The text of a line from a fixed column on: arguments are read there, and a
// shorter line has none, so reading must not start past its end.
const char* text_from(const char* line, size_t column);
