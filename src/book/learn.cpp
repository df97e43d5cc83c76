#include "book/learn.h"

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "board/position.h"
#include "book/byteorder.h"
#include "book/notes.h"

std::FILE* standard_learn_file = nullptr;
std::FILE* bug_learn_file = nullptr;
std::FILE* suicide_learn_file = nullptr;

namespace {

struct LearnRecord {
    uint8_t depth_side;  // bits 0-6 depth, bit 7 Black to move
    uint8_t best;
    uint32_t hash;
    uint32_t hold_hash;
    int32_t score;
};

struct LearnHeader {
    int32_t record_count;
    int32_t last_slot;
};

std::FILE* open_or_create(const char* name, const char* missing, const char* failed) {
    std::FILE* f = std::fopen(name, "r+b");
    if (f) return f;
    book_note("%s", missing);
    // Appending creates without truncating: another engine starting in the
    // same folder may have created the file and stored into it meanwhile.
    f = std::fopen(name, "ab");
    if (!f) {
        book_note("%s", failed);
        return nullptr;
    }
    std::fclose(f);
    return std::fopen(name, "r+b");
}

std::FILE* learn_file_of_variant() {
    switch (variant) {
        case VARIANT_NORMAL: return standard_learn_file;
        case VARIANT_CRAZYHOUSE:
        case VARIANT_BUGHOUSE: return bug_learn_file;
        case VARIANT_SUICIDE: return suicide_learn_file;
        default: return nullptr;  // losers learns nothing
    }
}

// Several engines may share a folder, and so these files (a match runner,
// an engine playing itself): a store holds the file's lock from reading the
// header to writing it back, a load holds it while it reads, and both read
// and write the file itself, never a stream buffer that another process's
// records have made stale.
struct FileLock {
    int fd;
    explicit FileLock(std::FILE* f, int kind) : fd(fileno(f)) {
        // Where the file system has no locks, the file is used as before.
        while (flock(fd, kind) != 0 && errno == EINTR) {
        }
    }
    ~FileLock() { flock(fd, LOCK_UN); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
};

// Bytes read at the offset until n or the end of the file; -1 on an error.
long read_at(int fd, long offset, uint8_t* b, size_t n) {
    size_t got = 0;
    while (got < n) {
        const ssize_t r = pread(fd, b + got, n - got, offset + static_cast<long>(got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    return static_cast<long>(got);
}

// A field that cannot be read, as in a new empty file, counts as 0.
int32_t read_field(int fd, long offset) {
    uint8_t b[4];
    if (read_at(fd, offset, b, sizeof b) != 4) return 0;
    return static_cast<int32_t>(get_le32(b));
}

// A header field outside its range is taken as 0, as in a new file, so that
// a damaged file is neither written at a wild offset nor read without end.
LearnHeader read_header(int fd) {
    LearnHeader h{read_field(fd, 0), read_field(fd, 4)};
    if (h.record_count < 0 || h.record_count > LEARN_MAX_COUNT) h.record_count = 0;
    if (h.last_slot < 0 || h.last_slot > LEARN_SLOTS) h.last_slot = 0;
    return h;
}

// False when the bytes could not all be written (a full disk).
bool write_bytes(int fd, long offset, const uint8_t* b, size_t n) {
    size_t put = 0;
    while (put < n) {
        const ssize_t w = pwrite(fd, b + put, n - put, offset + static_cast<long>(put));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        put += static_cast<size_t>(w);
    }
    return true;
}

bool write_header(int fd, const LearnHeader& h) {
    uint8_t b[LEARN_HEADER_SIZE];
    put_le32(b, static_cast<uint32_t>(h.record_count));
    put_le32(b + 4, static_cast<uint32_t>(h.last_slot));
    return write_bytes(fd, 0, b, sizeof b);
}

// A block of zeros is what a file extended but never written holds: no
// search stores it, as no position has both keys 0.
bool is_blank_record(const uint8_t* b) {
    for (int i = 0; i < LEARN_RECORD_SIZE; ++i)
        if (b[i] != 0) return false;
    return true;
}

void encode_record(const LearnRecord& r, uint8_t* b) {
    for (int i = 0; i < LEARN_RECORD_SIZE; ++i) b[i] = 0;
    b[0] = r.depth_side;
    b[4] = r.best;
    put_le32(b + 8, r.hash);
    put_le32(b + 12, r.hold_hash);
    put_le32(b + 16, static_cast<uint32_t>(r.score));
}

LearnRecord decode_record(const uint8_t* b) {
    return LearnRecord{b[0], b[4], get_le32(b + 8), get_le32(b + 12), static_cast<int32_t>(get_le32(b + 16))};
}

// The depth is kept in 7 bits; 64..127 come back negative.
int8_t record_depth(uint8_t depth_side) {
    const int32_t d = depth_side & 0x7F;
    return static_cast<int8_t>(d >= 64 ? d - 128 : d);
}

}  // namespace

void open_learn_files() {
    standard_learn_file =
        open_or_create("standard.lrn", "No standard learn file.\n", "Error creating standard learn file.\n");
    bug_learn_file =
        open_or_create("bug.lrn", "No crazyhouse learn file.\n", "Error creating crazyhouse learn file.\n");
    suicide_learn_file =
        open_or_create("suicide.lrn", "No suicide learn file.\n", "Error creating suicide learn file.\n");
}

void close_learn_files() {
    for (std::FILE** f : {&standard_learn_file, &bug_learn_file, &suicide_learn_file}) {
        if (*f) std::fclose(*f);
        *f = nullptr;
    }
}

void learn_store(const Position& pos, int32_t score, int32_t best, int32_t depth) {
    book_note("Learning score: %d  best: %d  depth:%d  hash: %X\n", score, best, depth, pos.hash);
    std::FILE* f = learn_file_of_variant();
    if (!f) return;

    const FileLock lock(f, LOCK_EX);
    LearnHeader h = read_header(lock.fd);
    if (h.record_count < LEARN_MAX_COUNT) ++h.record_count;
    // The ring has one slot fewer than the count can reach; stored files
    // depend on that.
    if (++h.last_slot == LEARN_SLOTS + 1) h.last_slot = 1;

    const LearnRecord r{static_cast<uint8_t>((depth & 0x7F) | (pos.white_to_move ? 0 : 0x80)),
                        static_cast<uint8_t>(best & 0xFF), pos.hash, pos.hold_hash, score};
    uint8_t b[LEARN_RECORD_SIZE];
    encode_record(r, b);
    // The record goes to disk before the header that counts it: a run
    // killed in between leaves the old header, which still tells the truth.
    if (!write_bytes(lock.fd, LEARN_HEADER_SIZE + (h.last_slot - 1) * LEARN_RECORD_SIZE, b, sizeof b) ||
        !write_header(lock.fd, h))
        book_note("Error writing learn file, position not learned.\n");
}

void learn_load(LearnedSink take) {
    std::FILE* f = learn_file_of_variant();
    if (!f) return;

    const FileLock lock(f, LOCK_SH);
    const LearnHeader h = read_header(lock.fd);
    // Read in blocks of records: a full ring is a megabyte.
    constexpr int32_t BLOCK_RECORDS = 256;
    uint8_t block[BLOCK_RECORDS * LEARN_RECORD_SIZE];
    long offset = LEARN_HEADER_SIZE;
    for (int32_t left = h.record_count; left > 0;) {
        const int32_t want = left < BLOCK_RECORDS ? left : BLOCK_RECORDS;
        const long got = read_at(lock.fd, offset, block, static_cast<size_t>(want) * LEARN_RECORD_SIZE);
        // The end of the file ends the load quietly; a failing device does not.
        if (got < 0) {
            book_note("Error reading learn file.\n");
            return;
        }
        const int32_t records = static_cast<int32_t>(got / LEARN_RECORD_SIZE);
        for (int32_t k = 0; k < records; ++k) {
            const uint8_t* b = block + k * LEARN_RECORD_SIZE;
            if (is_blank_record(b)) continue;
            const LearnRecord r = decode_record(b);
            take(LearnedPosition{r.hash, r.hold_hash, record_depth(r.depth_side), r.best, r.score,
                                 static_cast<uint32_t>(r.depth_side >> 7)});
        }
        if (records < want) return;
        left -= records;
        offset += got;
    }
}
