// The books' notes: what a probe found, what learning stored, a book or
// learning file that could not be used. They go to standard output, where a
// console user or an xboard log reads them, unless the front end turns them
// off: a UCI client takes every line it reads for a message of its protocol.
#pragma once

#include <cstdint>

// 1: the notes are dropped. Written by the UCI front end when it starts.
extern int32_t book_notes_off;

// Formats as printf does and prints, unless the notes are off.
void book_note(const char* format, ...) __attribute__((format(printf, 1, 2)));
