// Helpers of the readers of command and partner lines.
#pragma once

#include <cstddef>

// Whether the line begins with the word (a prefix command).
bool has_prefix(const char* line, const char* word);

// The text of a line from a fixed column on: arguments are read there, and a
// shorter line has none, so reading must not start past its end.
const char* text_from(const char* line, size_t column);
