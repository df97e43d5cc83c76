#include "book/binbook.h"

#include <fcntl.h>
#include <gdbm.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/notation.h"
#include "board/position.h"
#include "board/setup.h"
#include "book/byteorder.h"
#include "book/notes.h"
#include "book/textbook.h"

uint32_t book_learn_hash = 0;
long own_rating = DEFAULT_RATING;
long opp_rating = DEFAULT_RATING;
int32_t book_learn_black = 0;

namespace {

constexpr int BOOK_BLOCK_SIZE = 16384;
constexpr int BOOK_FILE_MODE = 0664;
constexpr int32_t BOOK_MAX_PLIES = 40;
// Fewer games than this behind a position say too little to play it.
constexpr uint32_t BOOK_MIN_COUNT = 5;
// Occurrences a KeyCache slot absorbs before its positions reach the
// database, where they start at this count.
constexpr uint8_t CACHE_OCCURRENCES = 2;
constexpr double BOOK_BOOST = 1.35;

const char* book_file_name() {
    switch (variant) {
        case VARIANT_NORMAL: return "nbook.bin";
        case VARIANT_SUICIDE: return "sbook.bin";
        case VARIANT_LOSERS: return "lbook.bin";
        default: return "zbook.bin";
    }
}

// The placement key does not hold the side to move; the low bit does here.
uint32_t book_position_key(const Position& pos) { return pos.white_to_move ? pos.hash : pos.hash ^ 1u; }

// No fatal-error handler: the library ends the program after any handler
// returns, while without one a damaged file only fails the call, with the
// reason in gdbm_errno.
GDBM_FILE open_book_named(const char* name, int flags) {
    return gdbm_open(name, BOOK_BLOCK_SIZE, flags, BOOK_FILE_MODE, nullptr);
}

// Another engine in the same folder holds the book: gdbm lets in one
// writer or any number of readers at a time.
bool book_busy() { return gdbm_errno == GDBM_CANT_BE_WRITER || gdbm_errno == GDBM_CANT_BE_READER; }

// Others hold the book only for one probe or one learning step, so the
// open waits for them, within a bound, rather than lose the move or the
// lesson.
constexpr int BOOK_WAIT_MS = 2000;
constexpr int BOOK_RETRY_MS = 5;

GDBM_FILE open_book(int flags) {
    for (int waited = 0;; waited += BOOK_RETRY_MS) {
        GDBM_FILE db = open_book_named(book_file_name(), flags);
        if (db || !book_busy() || waited >= BOOK_WAIT_MS) return db;
        std::this_thread::sleep_for(std::chrono::milliseconds(BOOK_RETRY_MS));
    }
}

// The file could not be opened at all, as opposed to opened and refused.
bool book_missing() { return gdbm_errno == GDBM_FILE_OPEN_ERROR; }

void report_unusable_book() { book_note("Unusable BinBook %s: %s\n", book_file_name(), gdbm_strerror(gdbm_errno)); }

// 1 with *count set when the key is stored, 0 when it is not, -1 when the
// database fails or holds a record that is not a count.
int32_t fetch_count(GDBM_FILE db, uint32_t key, uint32_t* count) {
    char k[4];
    put_le32(k, key);
    const datum found = gdbm_fetch(db, datum{k, 4});
    if (!found.dptr) return gdbm_errno == GDBM_ITEM_NOT_FOUND ? 0 : -1;
    const bool sound = found.dsize == 4;
    if (sound) *count = get_le32(found.dptr);
    std::free(found.dptr);
    if (!sound) gdbm_set_errno(db, GDBM_MALFORMED_DATA, 0);
    return sound ? 1 : -1;
}

// gdbm_store's result: 0 stored, 1 already there (insert), -1 failed.
int store_count(GDBM_FILE db, uint32_t key, uint32_t count, int flag) {
    char k[4], c[4];
    put_le32(k, key);
    put_le32(c, count);
    return gdbm_store(db, datum{k, 4}, datum{c, 4}, flag);
}

// ---- Construction from PGN ----

struct BookBuild {
    std::FILE* pgn;
    GDBM_FILE db;
    uint8_t* cache;
    long long cache_size;
    int32_t games;
    // The first failed database call, GDBM_NO_ERROR while there is none; set
    // from the walk over the games, which otherwise only reads the build.
    mutable gdbm_error failure;
};

// Text mode: a carriage return before a line feed is not part of the text.
int read_char(std::FILE* f) {
    const int c = std::getc(f);
    if (c != '\r') return c;
    const int next = std::getc(f);
    if (next == '\n') return '\n';
    if (next != EOF) std::ungetc(next, f);
    return c;
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_letter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Exported files use tabs where others use blanks.
bool is_blank(int c) { return c == ' ' || c == '\t'; }

// Leaves the next tag section, if any, to be read as the next game's.
void skip_to_next_tag(std::FILE* f) {
    int c;
    while ((c = read_char(f)) != EOF && c != '[') {
    }
    if (c == '[') std::ungetc(c, f);
}

void read_pgn_tags(std::FILE* f) {
    for (;;) {
        int c = read_char(f);
        if (is_blank(c) || c == '\n' || c == '\r') continue;
        if (c == EOF) return;
        if (c != '[') {
            std::ungetc(c, f);
            return;
        }
        // No tag value matters to the book, so a tag of any length is read
        // through to its bracket without being kept.
        while ((c = read_char(f)) != EOF && c != ']') {
        }
        if (c == EOF) return;
    }
}

void start_book_game(Position& pos) {
    new_game(pos);
    book_ply = 0;
    book_learn_hash = 0;
    refresh_hash(pos);
    start_new_record(pos);
    pos.ply = 0;
}

// Returns 0 when the file ends inside the comment.
int32_t skip_comment(std::FILE* f, int open) {
    int32_t curly = open == '{' ? 1 : 0;
    int32_t square = open == '[' ? 1 : 0;
    while (curly > 0 || square > 0) {
        const int c = read_char(f);
        if (c == EOF) return 0;
        if (c == '{') ++curly;
        if (c == '[') ++square;
        if (c == '}') --curly;
        if (c == ']') --square;
    }
    return 1;
}

// A rest-of-line comment; 0 when the file ends inside it.
int32_t skip_line_comment(std::FILE* f) {
    int c;
    while ((c = read_char(f)) != EOF && c != '\n') {
    }
    return c != EOF;
}

// A variation, after its "(": alternatives to the move just played, which
// the book must not take for the game's own moves. Variations nest, and
// comments inside them may hold parentheses. 0 when the file ends inside.
int32_t skip_variation(std::FILE* f) {
    int32_t depth = 1;
    while (depth > 0) {
        const int c = read_char(f);
        if (c == EOF) return 0;
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if ((c == '{' || c == '[') && !skip_comment(f, c)) return 0;
        if (c == ';' && !skip_line_comment(f)) return 0;
    }
    return 1;
}

// A numeric annotation glyph after its "$": the digits are no move number.
void skip_nag(std::FILE* f) {
    int c;
    while (is_digit(c = read_char(f))) {
    }
    // A lone carriage return is skipped anyway; anything else may start the
    // next token.
    if (c != EOF && c != '\r') std::ungetc(c, f);
}

// After a first digit: 1 for a move number, 0 for a result (which ends the
// game; the rest up to the next tag section is skipped).
int32_t skip_move_number(std::FILE* f) {
    const int c = read_char(f);
    if (c == '.') return 1;
    if (is_digit(c)) {
        int d;
        while ((d = read_char(f)) != EOF && d != '.') {
        }
        return 1;
    }
    skip_to_next_tag(f);
    return 0;
}

// Reads the rest of a move token; one longer than the buffer is read to its
// end and kept cut short (no move is written that long).
void read_move_token(std::FILE* f, int first, char* token) {
    int32_t n = 0;
    token[n++] = static_cast<char>(first);
    int c;
    while ((c = read_char(f)) != EOF && !is_blank(c) && c != '\n')
        if (n < BOOK_TEXT_SIZE - 1) token[n++] = static_cast<char>(c);
    token[n] = '\0';
}

// Plays the first legal move written as the token; 0 when there is none.
int32_t play_pgn_move(Position& pos, const BookBuild& b, const char* token) {
    Move list[MOVE_LIST_SIZE];
    const int32_t n = generate_moves(pos, list, GEN_ALL).count;
    char san[SAN_TEXT_SIZE];
    for (int32_t i = 0; i < n; ++i) {
        move_to_san(pos, list[i], san);
        if (std::strcmp(san, token) != 0) continue;
        make_move(pos, list, i);
        if (last_move_legal(pos, list, i)) return 1;
        std::printf("Illegal move from PGN!\n");
        std::printf("Game: %d Move: %s\n", b.games, token);
        unmake_move(pos, list, i);
    }
    return 0;
}

void count_book_position(Position& pos, const BookBuild& b) {
    const uint32_t key = book_position_key(pos);
    uint8_t& seen = b.cache[static_cast<unsigned long long>(key) % static_cast<unsigned long long>(b.cache_size)];
    if (seen < CACHE_OCCURRENCES) {
        ++seen;
        return;
    }
    // Once a store has failed (a full disk) the book is lost: nothing more
    // is written.
    if (b.failure != GDBM_NO_ERROR) return;
    const int inserted = store_count(b.db, key, CACHE_OCCURRENCES, GDBM_INSERT);
    if (inserted == 0) return;
    uint32_t count = 0;
    if (inserted < 0 || fetch_count(b.db, key, &count) != 1 || store_count(b.db, key, count + 1, GDBM_REPLACE) != 0)
        b.failure = gdbm_errno == GDBM_NO_ERROR ? GDBM_FILE_WRITE_ERROR : gdbm_errno;
}

void parse_pgn_game(Position& pos, const BookBuild& b) {
    std::FILE* f = b.pgn;
    start_book_game(pos);
    std::printf(".");
    int32_t half_moves = 0;
    char token[BOOK_TEXT_SIZE];
    for (;;) {
        const int c = read_char(f);
        if (c == EOF) return;
        if (is_blank(c) || c == '\n') continue;
        if (c == '{' || c == '[') {
            if (!skip_comment(f, c)) return;
        } else if (c == '(') {
            if (!skip_variation(f)) return;
        } else if (c == ';') {
            if (!skip_line_comment(f)) return;
        } else if (c == '$') {
            skip_nag(f);
        } else if (c == '*') {
            skip_to_next_tag(f);
            return;
        } else if (is_digit(c)) {
            if (!skip_move_number(f)) return;
        } else if (is_letter(c)) {
            read_move_token(f, c, token);
            if (!play_pgn_move(pos, b, token) || ++half_moves > BOOK_MAX_PLIES) {
                skip_to_next_tag(f);
                return;
            }
            count_book_position(pos, b);
        }
    }
}

// The end of a key walk is "not found"; any other error is a failure.
bool walk_failed() { return gdbm_errno != GDBM_ITEM_NOT_FOUND && gdbm_errno != GDBM_NO_ERROR; }

// One walk over all keys, deleting those below the book's minimum; the
// next key is taken before a deletion can move it. Returns the number
// deleted, or -1 when a database call fails; *visited gets the number of
// keys walked.
int32_t weed_pass(GDBM_FILE db, int32_t* visited) {
    int32_t weeded = 0;
    *visited = 0;
    gdbm_set_errno(db, GDBM_NO_ERROR, 0);
    datum key = gdbm_firstkey(db);
    bool failed = !key.dptr && walk_failed();
    while (key.dptr) {
        const datum next = gdbm_nextkey(db, key);
        if (!next.dptr && walk_failed()) failed = true;
        ++*visited;
        const datum content = gdbm_fetch(db, key);
        if (!content.dptr) failed = true;
        const uint32_t count = content.dptr && content.dsize == 4 ? get_le32(content.dptr) : 0;
        std::free(content.dptr);
        if (!failed && count < BOOK_MIN_COUNT) {
            if (gdbm_delete(db, key) == 0)
                ++weeded;
            else
                failed = true;
        }
        std::free(key.dptr);
        key = next;
        if (failed) {
            std::free(key.dptr);
            return -1;
        }
    }
    return failed ? -1 : weeded;
}

// Passes until one weeds nothing; false when the database fails.
bool weed_book(GDBM_FILE db) {
    std::printf("\nWeeding book moves.\n");
    int32_t visited = 0;
    int32_t weeded;
    do {
        weeded = weed_pass(db, &visited);
        if (weeded < 0) return false;
        std::printf("Weeded %d moves.\n", weeded);
    } while (weeded > 0);
    std::printf("%d unique positions.\n", visited);
    return true;
}

// The book is counted in a database beside the real one, copied compact
// into a second and renamed over the book only when complete, so that a
// failed or killed build keeps the old book.
struct BuildNames {
    char counted[64];
    char compacted[64];
};

BuildNames build_names() {
    BuildNames n;
    std::snprintf(n.counted, sizeof n.counted, "%s.new", book_file_name());
    std::snprintf(n.compacted, sizeof n.compacted, "%s.compact", book_file_name());
    return n;
}

// Header, directory, first bucket and first free block of a new database.
constexpr off_t BOOK_NEW_FILE_SIZE = 4 * BOOK_BLOCK_SIZE;

// A new, empty database under the name, or null with *reason set. The file
// is locked before it is touched, so that a second build in the folder is
// refused without spoiling the first. gdbm loses a block of memory when it
// cannot write a new database's first blocks (a full disk), so their room
// is taken first. A file this call cannot make into a database is removed.
GDBM_FILE create_book_database(const char* name, const char** reason) {
    const int fd = open(name, O_RDWR | O_CREAT, BOOK_FILE_MODE);
    if (fd < 0) {
        *reason = std::strerror(errno);
        return nullptr;
    }
    // Where the file system has no such lock, gdbm's own locking decides.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        *reason = gdbm_strerror(GDBM_CANT_BE_WRITER);
        close(fd);
        return nullptr;
    }
    const int room = posix_fallocate(fd, 0, BOOK_NEW_FILE_SIZE);
    if (room != 0) {
        *reason = std::strerror(room);
        close(fd);
        std::remove(name);
        return nullptr;
    }
    // The file is not empty now: the new database truncates it first. No
    // syncing unless asked.
    GDBM_FILE db = gdbm_fd_open(fd, name, BOOK_BLOCK_SIZE, GDBM_NEWDB | GDBM_CLOERROR, nullptr);
    if (!db) {
        *reason = gdbm_strerror(gdbm_errno);
        std::remove(name);
    }
    return db;
}

// Copies every record: the copy holds none of the room the weeding freed.
bool copy_records(GDBM_FILE from, GDBM_FILE to) {
    gdbm_set_errno(from, GDBM_NO_ERROR, 0);
    datum key = gdbm_firstkey(from);
    while (key.dptr) {
        const datum content = gdbm_fetch(from, key);
        const bool stored = content.dptr && gdbm_store(to, key, content, GDBM_INSERT) == 0;
        std::free(content.dptr);
        const datum next = stored ? gdbm_nextkey(from, key) : datum{nullptr, 0};
        std::free(key.dptr);
        if (!stored) return false;
        key = next;
    }
    return !walk_failed();
}

// A folder (or anything else but a file) where the book belongs cannot be
// replaced: refused before any work is done.
bool book_name_taken() {
    struct stat st;
    return stat(book_file_name(), &st) == 0 && !S_ISREG(st.st_mode);
}

void report_failed_build(const char* reason) {
    std::printf("BinBook %s not built: %s. The previous book is kept.\n", book_file_name(), reason);
}

// The compact copy of the counted database, synced and closed; false with
// *reason set when any step fails, the copy then removed.
bool write_compact_copy(GDBM_FILE counted, const char* name, const char** reason) {
    GDBM_FILE copy = create_book_database(name, reason);
    if (!copy) return false;
    bool ok = copy_records(counted, copy) && gdbm_sync(copy) == 0;
    if (!ok) *reason = gdbm_strerror(gdbm_errno);
    if (gdbm_close(copy) != 0 && ok) {
        ok = false;
        *reason = gdbm_strerror(gdbm_errno);
    }
    if (!ok) std::remove(name);
    return ok;
}

// Weeds the counted database, writes its compact copy and moves that into
// place. Every step is checked; whichever fails, the files of the build are
// removed and the previous book stays.
void finish_book(GDBM_FILE db, const BuildNames& names) {
    const char* reason = nullptr;
    bool ok = weed_book(db);
    if (!ok) reason = gdbm_strerror(gdbm_errno);
    if (ok) {
        std::printf("Reorganizing BinBook.\n");
        ok = write_compact_copy(db, names.compacted, &reason);
    }
    gdbm_close(db);
    std::remove(names.counted);
    if (ok && std::rename(names.compacted, book_file_name()) != 0) {
        ok = false;
        reason = std::strerror(errno);
        std::remove(names.compacted);
    }
    if (!ok) {
        report_failed_build(reason);
        return;
    }
    std::printf("Done.\n");
}

// ---- Learning ----

float learning_factor(int32_t result) {
    if (result == 1) return own_rating > opp_rating ? 0.2f : 0.4f;
    if (result == 0) return own_rating < opp_rating ? -0.2f : -0.4f;
    return own_rating < opp_rating ? 0.2f : -0.2f;
}

uint32_t learned_count(uint32_t old, float f) {
    const float scaled = static_cast<float>(old) * f;
    // Small counts move by a fixed step, or they would never move at all.
    const long long change =
        std::fabs(scaled) < 1.0f ? static_cast<long long>(f * 10.0f) : static_cast<long long>(scaled);
    const long long updated = static_cast<long long>(old) + change;
    // A loss may ask for more than is left: the count stops at zero.
    if (updated < 0) return 0;
    if (updated > 0xFFFFFFFFLL) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(updated);
}

// Closes the files of a build that will not finish and removes its
// counted database.
void abandon_build(const BookBuild& b, const BuildNames& names) {
    gdbm_close(b.db);
    std::fclose(b.pgn);
    std::remove(names.counted);
}

}  // namespace

int32_t build_binary_book(Position& pos, BookAnswerReader read_answer) {
    char line[BOOK_TEXT_SIZE] = "";
    std::printf("\nName of PGN book:");
    if (!read_answer(line)) line[0] = '\0';
    BookBuild b{};
    b.pgn = std::fopen(line, "r");
    if (!b.pgn) {
        // A mistyped name must not end the game in progress.
        std::printf("PGN book not found!\n");
        return 0;
    }
    const BuildNames names = build_names();
    const char* refused = nullptr;  // not shown: the line below answers the command
    b.db = book_name_taken() ? nullptr : create_book_database(names.counted, &refused);
    if (!b.db) {
        std::printf("Error opening binbook.\n");
        std::fclose(b.pgn);
        return 0;
    }
    std::printf("\nSize of KeyCache (bytes):");
    if (!read_answer(line)) line[0] = '\0';
    b.cache_size = std::strtoll(line, nullptr, 10);
    // Slots are keys modulo the size: there must be at least one.
    if (b.cache_size <= 0) {
        std::printf("KeyCache size must be at least 1 byte.\n");
        abandon_build(b, names);
        return 0;
    }
    b.cache = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(b.cache_size), 1));
    if (!b.cache) {
        std::printf("Not enough RAM!\n");
        abandon_build(b, names);
        return 0;
    }

    b.failure = GDBM_NO_ERROR;
    // A read error never sets the end-of-file mark: either ends the games.
    while (!std::feof(b.pgn) && !std::ferror(b.pgn) && b.failure == GDBM_NO_ERROR) {
        ++b.games;
        read_pgn_tags(b.pgn);
        parse_pgn_game(pos, b);
    }
    std::free(b.cache);

    const char* failed = std::ferror(b.pgn)           ? "the PGN book cannot be read"
                         : b.failure != GDBM_NO_ERROR ? gdbm_strerror(b.failure)
                                                      : nullptr;
    if (failed) {
        std::printf("\n");
        abandon_build(b, names);
        report_failed_build(failed);
        return b.games;
    }
    std::fclose(b.pgn);
    finish_book(b.db, names);
    return b.games;
}

int32_t pick_book_candidate(int64_t* weights, int32_t count) {
    int64_t top = 0;
    for (int32_t i = 0; i < count; ++i)
        if (weights[i] > top) top = weights[i];
    for (int32_t i = 0; i < count; ++i) {
        const double r = static_cast<double>(random_next()) / RANDOM_MAX;
        weights[i] += static_cast<int64_t>(r * BOOK_BOOST * static_cast<double>(top));
    }
    int32_t best = 0;
    for (int32_t i = 1; i < count; ++i)
        if (weights[i] > weights[best]) best = i;
    return best;
}

Move probe_binary_book(Position& pos) {
    random_seed(static_cast<uint32_t>(std::time(nullptr)));
    GDBM_FILE db = open_book(GDBM_READER);
    if (!db) {
        if (book_missing())
            book_note("No BinBook found.\n");
        else if (book_busy())
            book_note("BinBook %s kept busy by another engine, no book move.\n", book_file_name());
        else
            report_unusable_book();
        return zero_move;
    }

    Move list[MOVE_LIST_SIZE];
    const int32_t n = generate_allowed_moves(pos, list);
    Move candidates[MOVE_LIST_SIZE];
    int64_t weights[MOVE_LIST_SIZE];
    int32_t raw = 0, cut = 0;
    char text[COORD_TEXT_SIZE];
    const int32_t saved_ply = pos.ply;
    // The position stands at ply 1 as the search root does, so that each
    // reply's key follows it in the history is_repetition reads.
    pos.ply = 1;
    for (int32_t i = 0; i < n; ++i) {
        make_move(pos, list, i);
        if (!last_move_legal(pos, list, i)) {
            unmake_move(pos, list, i);
            continue;
        }
        pos.hash_history[pos.move_number + pos.ply - 1] = pos.hash;
        if (is_repetition(pos)) {
            // The opponent may be steering into a repetition through the
            // book: leave the book for the rest of the game.
            book_note("Anti-book-rep-trick...\n");
            book_ply = 50;
            unmake_move(pos, list, i);
            pos.ply = saved_ply;
            gdbm_close(db);
            return zero_move;
        }
        uint32_t count = 0;
        const int32_t found = fetch_count(db, book_position_key(pos), &count);
        unmake_move(pos, list, i);
        if (found < 0) {
            report_unusable_book();
            pos.ply = saved_ply;
            gdbm_close(db);
            return zero_move;
        }
        if (found == 0) continue;
        ++raw;
        move_to_coord(list[i], text);
        book_note("Move %s: %ld times played\n", text, static_cast<long>(count));
        if (count >= BOOK_MIN_COUNT) {
            candidates[cut] = list[i];
            weights[cut++] = count;
        }
    }
    pos.ply = saved_ply;
    gdbm_close(db);
    book_note("Book moves: raw: %d cut : %d\n", raw, cut);
    if (cut == 0) return zero_move;

    book_learn_hash = pos.hash;
    book_learn_black = pos.white_to_move ? 0 : 1;
    return candidates[pick_book_candidate(weights, cut)];
}

void learn_book(int32_t result) {
    if (book_learn_hash == 0) return;
    GDBM_FILE db = open_book(GDBM_WRITER);
    if (!db) {
        if (book_missing())
            book_note("No BinBook found, not learning.\n");
        else if (book_busy())
            book_note("BinBook %s kept busy by another engine, not learning.\n", book_file_name());
        else
            report_unusable_book();
        return;
    }
    const uint32_t key = book_learn_hash ^ static_cast<uint32_t>(book_learn_black);
    uint32_t old = 0;
    const int32_t found = fetch_count(db, key, &old);
    if (found == 0) book_note("No hit in hashed book, not learning.\n");
    if (found < 0) report_unusable_book();
    if (found != 1) {
        gdbm_close(db);
        return;
    }
    const uint32_t updated = learned_count(old, learning_factor(result));
    book_note("Learning opening %lu, old %lu, new %lu\n", static_cast<unsigned long>(book_learn_hash),
              static_cast<unsigned long>(old), static_cast<unsigned long>(updated));
    // A full disk fails the store or the close: the count stays as it was.
    const bool stored = store_count(db, key, updated, GDBM_REPLACE) == 0;
    const char* reason = stored ? nullptr : gdbm_strerror(gdbm_errno);
    if (gdbm_close(db) != 0 && stored) reason = gdbm_strerror(gdbm_errno);
    if (reason) book_note("BinBook %s not taught: %s.\n", book_file_name(), reason);
}
