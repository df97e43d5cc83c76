// The play folder that the build makes (books and configuration), copied
// into a test's working directory so that the files the engine writes do
// not land in the build's own.
#pragma once

#include "support/temp_dir.h"

// Copies every file but the learning files; the text books only when asked.
void copy_play_folder(const TempDir& dir, bool with_text_books = true);
