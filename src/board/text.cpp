/*
 * Compares and slices C strings in place: results point into the caller's line, without copying.
 */
#include "board/text.h"

#include <cstring>

bool has_prefix(const char* line, const char* word) { return std::strncmp(line, word, std::strlen(word)) == 0; }

const char* text_from(const char* line, size_t column) {
    const size_t length = std::strlen(line);
    return column <= length ? line + column : line + length;
}
