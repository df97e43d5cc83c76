#include "book/notes.h"

#include <cstdarg>
#include <cstdio>

int32_t book_notes_off = 0;

void book_note(const char* format, ...) {
    if (book_notes_off) return;
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}
