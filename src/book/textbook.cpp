#include "book/textbook.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "board/attacks.h"
#include "board/notation.h"
#include "board/position.h"
#include "book/notes.h"

char book_line[GAME_LINE_SIZE] = "";
int32_t book_ply = 0;
char book_text[BOOK_MAX_LINES][BOOK_LINE_CHARS + 1];
uint8_t book_marks[BOOK_MAX_LINES][BOOK_LINE_MOVES + 1];
int32_t book_line_count = 0;

namespace {

const char* book_file_name() {
    switch (variant) {
        case VARIANT_NORMAL: return "normal.opn";
        case VARIANT_CRAZYHOUSE: return "zh.opn";
        case VARIANT_SUICIDE: return "suicide.opn";
        case VARIANT_LOSERS: return "losers.opn";
        default: return "bug.opn";
    }
}

bool is_mark(int c) { return c == '!' || c == '?' || c == '='; }

uint8_t mark_class(int c, bool after_mark) {
    if (c == '!') return after_mark ? BOOK_MARK_DUBIOUS : BOOK_MARK_GOOD;
    if (c == '?') return after_mark ? BOOK_MARK_INTERESTING : BOOK_MARK_BAD;
    return BOOK_MARK_EQUAL;
}

// A mark belongs to the move whose characters precede it; one that comes
// before three characters are stored belongs to no move.
void set_mark(int32_t stored, int c, bool after_mark) {
    const int32_t move = (stored + 1) / 4;
    if (move < 1 || move > BOOK_LINE_MOVES) return;
    book_marks[book_line_count][move - 1] = mark_class(c, after_mark);
}

void skip_comment(std::FILE* f) {
    int c;
    while ((c = std::getc(f)) != EOF && c != '/') {
    }
}

void read_book(std::FILE* f) {
    int32_t stored = 0;  // move characters of the line being read
    int prev = 0;
    int c;
    while (book_line_count < BOOK_MAX_LINES && (c = std::getc(f)) != EOF) {
        if (c == '\r') {
            const int next = std::getc(f);
            if (next == '\n')
                c = '\n';
            else
                std::ungetc(next, f);
        }
        if (c == '\n') {
            if (stored > 0) ++book_line_count;
            stored = 0;
        } else if (c == '/') {
            skip_comment(f);
        } else if (c == ' ' || c == '\t') {
        } else if (is_mark(c)) {
            set_mark(stored, c, is_mark(prev));
        } else if (stored < BOOK_LINE_CHARS) {
            book_text[book_line_count][stored++] = static_cast<char>(c);
        }
        prev = c;
    }
}

}  // namespace

int32_t load_text_book() {
    std::memset(book_text, 0, sizeof book_text);
    std::memset(book_marks, 0, sizeof book_marks);
    book_line_count = 0;
    random_seed(static_cast<uint32_t>(std::time(nullptr)));
    std::FILE* f = std::fopen(book_file_name(), "r");
    if (!f) return 0;
    read_book(f);
    std::fclose(f);
    return 1;
}

int32_t collect_book_candidates(Position& pos, Move* out) {
    // No line holds a move past its 20th, so a longer game has no book move
    // (and the mark looked up below stays inside its row).
    if (book_ply < 0 || book_ply >= BOOK_LINE_MOVES) return 0;
    const int32_t prefix = 4 * book_ply;

    Move list[MOVE_LIST_SIZE];
    const int32_t moves = generate_allowed_moves(pos, list);

    int32_t count = 0;
    bool good_only = false;
    char want[5];
    char text[COORD_TEXT_SIZE];
    for (int32_t i = 0; i < book_line_count; ++i) {
        if (std::strncmp(book_text[i], book_line, static_cast<size_t>(prefix)) != 0) continue;
        const uint8_t mark = book_marks[i][book_ply];
        if (mark == BOOK_MARK_BAD || mark == BOOK_MARK_DUBIOUS) continue;
        if (mark == BOOK_MARK_GOOD) {
            if (!good_only) count = 0;
            good_only = true;
        } else if (good_only) {
            continue;
        }
        std::memcpy(want, book_text[i] + prefix, 4);
        want[4] = '\0';
        for (int32_t j = 0; j < moves; ++j) {
            move_to_coord(list[j], text);
            if (std::strcmp(text, want) != 0) continue;
            if (move_is_legal(pos, list, j) && count < BOOK_MAX_LINES) out[count++] = list[j];
        }
    }
    return count;
}

Move probe_text_book(Position& pos) {
    random_seed(static_cast<uint32_t>(std::time(nullptr)));
    Move candidates[BOOK_MAX_LINES];
    const int32_t count = collect_book_candidates(pos, candidates);
    if (count == 0) return zero_move;
    book_note("Book moves: %d\n", count);
    return candidates[random_next() % count];
}
