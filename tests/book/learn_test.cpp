// Learning files in a scratch directory: the bytes a store writes, the ring
// of slots, damaged headers, and what a load puts into the table.
#include "book/learn.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include <set>
#include <string>

#include "search/tt.h"
#include "support/board_setup.h"
#include "support/processes.h"
#include "support/temp_dir.h"

namespace {

constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* BLACK_FEN = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
constexpr int32_t TABLE_ENTRIES = 1009;

uint32_t u32_at(const std::string& s, size_t off) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(s.at(off + i));
    return v;
}

std::string le32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i) & 0xFF);
    return s;
}

std::string header(int32_t count, int32_t slot) {
    return le32(static_cast<uint32_t>(count)) + le32(static_cast<uint32_t>(slot));
}

class Learn : public ::testing::Test {
protected:
    TempDir dir;
    ScopedChdir cd{dir.path()};

    void SetUp() override {
        ASSERT_TRUE(tt_allocate(TABLE_ENTRIES));
        setup_board(VARIANT_NORMAL, START_FEN);
    }
    void TearDown() override {
        close_learn_files();
        tt_release();
    }

    void open_quietly() {
        ::testing::internal::CaptureStdout();
        open_learn_files();
        ::testing::internal::GetCapturedStdout();
    }
    void store(int32_t score, int32_t best, int32_t depth) {
        ::testing::internal::CaptureStdout();
        learn_store(pos, score, best, depth);
        ::testing::internal::GetCapturedStdout();
    }
    const TTEntry& slot_of_position() const { return tt.always_replace[pos.hash % static_cast<uint32_t>(tt.size)]; }
};

TEST_F(Learn, MissingFilesAreCreatedWithMessages) {
    ::testing::internal::CaptureStdout();
    open_learn_files();
    EXPECT_EQ("No standard learn file.\nNo crazyhouse learn file.\nNo suicide learn file.\n",
              ::testing::internal::GetCapturedStdout());
    for (const char* name : {"standard.lrn", "bug.lrn", "suicide.lrn"}) {
        EXPECT_TRUE(dir.exists(name)) << name;
        EXPECT_EQ("", dir.read(name)) << name;
    }
    EXPECT_NE(nullptr, standard_learn_file);
    EXPECT_NE(nullptr, bug_learn_file);
    EXPECT_NE(nullptr, suicide_learn_file);

    close_learn_files();
    ::testing::internal::CaptureStdout();
    open_learn_files();
    EXPECT_EQ("", ::testing::internal::GetCapturedStdout());
}

TEST_F(Learn, FileThatCannotBeCreatedLeavesLearningOff) {
    ASSERT_EQ(0, mkdir(dir.file("standard.lrn").c_str(), 0755));
    ::testing::internal::CaptureStdout();
    open_learn_files();
    EXPECT_EQ(
        "No standard learn file.\nError creating standard learn file.\n"
        "No crazyhouse learn file.\nNo suicide learn file.\n",
        ::testing::internal::GetCapturedStdout());
    EXPECT_EQ(nullptr, standard_learn_file);
    EXPECT_NE(nullptr, bug_learn_file);

    char line[96];
    std::snprintf(line, sizeof line, "Learning score: 10  best: 1  depth:5  hash: %X\n", pos.hash);
    ::testing::internal::CaptureStdout();
    learn_store(pos, 10, 1, 5);
    learn_load(tt_store_learned);
    EXPECT_EQ(line, ::testing::internal::GetCapturedStdout());
    EXPECT_EQ(0u, tt_entry_key(slot_of_position()));
}

struct RecordCase {
    const char* name;
    const char* fen;
    int32_t score, best, depth;
    uint8_t depth_side, best_byte;
};

const RecordCase record_cases[] = {
    {"white_to_move", START_FEN, 37, 5, 9, 9, 5},
    {"black_to_move_negative_score", BLACK_FEN, -250, 12, 40, 0x80 | 40, 12},
    {"best_keeps_low_eight_bits", START_FEN, 999990, 300, 3, 3, 44},
    {"depth_keeps_low_seven_bits", BLACK_FEN, 0, 0, 130, 0x80 | 2, 0},
};

void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class LearnRecordBytes : public Learn, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(LearnRecordBytes, FirstStoreWritesHeaderAndSlotOne) {
    const RecordCase& c = GetParam();
    setup_board(VARIANT_NORMAL, c.fen);
    pos.hold_hash = 0x89ABCDEFu;
    open_quietly();
    ::testing::internal::CaptureStdout();
    learn_store(pos, c.score, c.best, c.depth);
    char line[128];
    std::snprintf(line, sizeof line, "Learning score: %d  best: %d  depth:%d  hash: %X\n", c.score, c.best, c.depth,
                  pos.hash);
    EXPECT_EQ(line, ::testing::internal::GetCapturedStdout());

    const std::string f = dir.read("standard.lrn");
    ASSERT_EQ(28u, f.size());
    EXPECT_EQ(1u, u32_at(f, 0));
    EXPECT_EQ(1u, u32_at(f, 4));
    EXPECT_EQ(c.depth_side, static_cast<uint8_t>(f[8]));
    EXPECT_EQ(c.best_byte, static_cast<uint8_t>(f[12]));
    EXPECT_EQ(pos.hash, u32_at(f, 16));
    EXPECT_EQ(0x89ABCDEFu, u32_at(f, 20));
    EXPECT_EQ(static_cast<uint32_t>(c.score), u32_at(f, 24));
    EXPECT_EQ(std::string(3, '\0'), f.substr(9, 3));
    EXPECT_EQ(std::string(3, '\0'), f.substr(13, 3));
}

INSTANTIATE_TEST_SUITE_P(Layout, LearnRecordBytes, ::testing::ValuesIn(record_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RingCase {
    const char* name;
    int32_t count_before, slot_before;
    uint32_t count_after, slot_after;
};

const RingCase ring_cases[] = {
    {"next_slot", 3, 3, 4, 4},
    {"last_slot_of_ring", 49998, 49998, 49999, 49999},
    {"wraps_to_slot_one", 49999, 49999, 50000, 1},
    {"count_saturates", 50000, 1, 50000, 2},
    // Damaged headers: a field out of range is taken as 0.
    {"negative_count", -5, 7, 1, 8},
    {"count_too_large", 50001, 7, 1, 8},
    {"slot_too_large", 9, 50000, 10, 1},
    {"negative_slot", 9, -2, 10, 1},
};

void PrintTo(const RingCase& c, std::ostream* os) { *os << c.name; }

class LearnRing : public Learn, public ::testing::WithParamInterface<RingCase> {};

TEST_P(LearnRing, StoreAdvancesHeaderAndWritesItsSlot) {
    const RingCase& c = GetParam();
    dir.write("standard.lrn", header(c.count_before, c.slot_before));
    open_quietly();
    store(77, 1, 6);
    const std::string f = dir.read("standard.lrn");
    EXPECT_EQ(c.count_after, u32_at(f, 0));
    EXPECT_EQ(c.slot_after, u32_at(f, 4));
    const size_t record = 8 + (c.slot_after - 1) * 20;
    ASSERT_EQ(record + 20, f.size());
    EXPECT_EQ(pos.hash, u32_at(f, record + 8));
    EXPECT_EQ(77u, u32_at(f, record + 16));
}

INSTANTIATE_TEST_SUITE_P(Slots, LearnRing, ::testing::ValuesIn(ring_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Learn, LoadWritesExactEntriesWithSignExtendedDepth) {
    open_quietly();
    const struct {
        const char* fen;
        int32_t depth;
        int8_t loaded;
        uint32_t side;
    } cases[] = {{START_FEN, 40, 40, 0}, {BLACK_FEN, 63, 63, 1}, {START_FEN, 64, -64, 0}, {BLACK_FEN, 127, -1, 1}};
    for (const auto& c : cases) {
        setup_board(VARIANT_NORMAL, c.fen);
        pos.hold_hash = 0x1234u;
        store(-321, 7, c.depth);
        tt_clear();
        tt.always_replace[pos.hash % static_cast<uint32_t>(tt.size)] = TTEntry{99, 99, 0xFFu, 1, 2, 3};
        learn_load(tt_store_learned);
        const TTEntry& e = slot_of_position();
        EXPECT_EQ(c.loaded, e.depth) << c.depth;
        EXPECT_EQ(7, e.best);
        EXPECT_EQ((static_cast<uint32_t>(TT_EXACT) << 2) | c.side, e.flags) << c.depth;
        EXPECT_EQ(pos.hash, tt_entry_key(e));
        EXPECT_EQ(0x1234u, e.hold_key);
        EXPECT_EQ(-321, e.score);
    }
}

TEST_F(Learn, LoadStopsAtTheEndOfTheFile) {
    open_quietly();
    store(5, 2, 8);
    close_learn_files();
    // The header claims more records than the file holds.
    std::string f = dir.read("standard.lrn");
    f.replace(0, 4, le32(40));
    dir.write("standard.lrn", f);
    open_quietly();
    learn_load(tt_store_learned);
    EXPECT_EQ(pos.hash, tt_entry_key(slot_of_position()));
    EXPECT_EQ(5, slot_of_position().score);
}

TEST_F(Learn, DamagedCountLoadsNothing) {
    open_quietly();
    store(5, 2, 8);
    close_learn_files();
    std::string f = dir.read("standard.lrn");
    f.replace(0, 4, le32(0x7FFFFFFFu));
    dir.write("standard.lrn", f);
    open_quietly();
    learn_load(tt_store_learned);
    EXPECT_EQ(0u, tt_entry_key(slot_of_position()));
}

TEST_F(Learn, LoadWithoutTableDoesNothing) {
    open_quietly();
    store(5, 2, 8);
    tt_release();
    learn_load(tt_store_learned);  // must neither divide by the zero size nor write through null
}

TEST_F(Learn, VariantFamiliesShareOrSkipFiles) {
    const struct {
        Variant variant;
        const char* file;  // nullptr: nothing is stored
    } cases[] = {{VARIANT_NORMAL, "standard.lrn"},
                 {VARIANT_CRAZYHOUSE, "bug.lrn"},
                 {VARIANT_BUGHOUSE, "bug.lrn"},
                 {VARIANT_SUICIDE, "suicide.lrn"},
                 {VARIANT_LOSERS, nullptr}};
    open_quietly();
    for (const auto& c : cases) {
        close_learn_files();
        for (const char* name : {"standard.lrn", "bug.lrn", "suicide.lrn"}) dir.write(name, "");
        open_quietly();
        setup_board(c.variant, START_FEN);
        store(11, 3, 4);
        for (const char* name : {"standard.lrn", "bug.lrn", "suicide.lrn"}) {
            const bool chosen = c.file && std::string(name) == c.file;
            EXPECT_EQ(chosen ? 28u : 0u, dir.read(name).size()) << c.variant << " " << name;
        }
    }
}

TEST_F(Learn, CrazyhouseStoresAreLoadedInBughouseButNotInLosers) {
    open_quietly();
    setup_board(VARIANT_CRAZYHOUSE, START_FEN);
    store(42, 9, 12);
    for (const Variant v : {VARIANT_LOSERS, VARIANT_BUGHOUSE}) {
        tt_clear();
        variant = v;
        learn_load(tt_store_learned);
        EXPECT_EQ(v == VARIANT_BUGHOUSE ? 42 : 0, slot_of_position().score) << v;
    }
}

// A block of zeros where the header counts a record (a file extended but
// never written) is not taken as an exact entry for key 0.
TEST_F(Learn, ZeroBlockIsNotLoaded) {
    dir.write("standard.lrn", header(2, 2) + std::string(2 * LEARN_RECORD_SIZE, '\0'));
    open_quietly();
    learn_load(tt_store_learned);
    const TTEntry& zero_slot = tt.always_replace[0];
    EXPECT_EQ(0u, zero_slot.flags);
    EXPECT_EQ(0, zero_slot.depth);
}

// Writes that fail, as on a full disk: one line says so, and the file keeps
// a header that counts only records that are there.
TEST_F(Learn, FailedStoreIsReportedAndLeavesTheFileConsistent) {
    struct Row {
        const char* name;
        bool full_device;        // the file is the always-full device
        int32_t records_before;  // records already in the file
    };
    const Row rows[] = {
        {"full_device", true, 0},
        {"file_size_limit_at_the_next_record", false, 10},
    };
    for (const Row& r : rows) {
        std::remove("standard.lrn");
        if (r.full_device) {
            ASSERT_EQ(0, symlink("/dev/full", "standard.lrn"));
        } else {
            std::string f = header(r.records_before, r.records_before);
            for (int32_t k = 1; k <= r.records_before; ++k) f += std::string(LEARN_RECORD_SIZE, static_cast<char>(k));
            dir.write("standard.lrn", f);
        }
        const std::string before = r.full_device ? "" : dir.read("standard.lrn");
        open_quietly();
        std::string out;
        {
            // Only the next record would grow the file (the captured output
            // stays below the limit).
            rlimit saved;
            getrlimit(RLIMIT_FSIZE, &saved);
            const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit lim{r.full_device ? saved.rlim_cur : static_cast<rlim_t>(before.size()), saved.rlim_max};
            setrlimit(RLIMIT_FSIZE, &lim);
            ::testing::internal::CaptureStdout();
            learn_store(pos, 10, 1, 5);
            out = ::testing::internal::GetCapturedStdout();
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, old_handler);
        }
        close_learn_files();
        char line[96];
        std::snprintf(line, sizeof line, "Learning score: 10  best: 1  depth:5  hash: %X\n", pos.hash);
        EXPECT_EQ(std::string(line) + "Error writing learn file, position not learned.\n", out) << r.name;
        if (!r.full_device) {
            EXPECT_EQ(before, dir.read("standard.lrn")) << r.name;
        }
    }
}

// Engines sharing a folder store into one file at the same moment: every
// store keeps its own slot and the header counts them all.
constexpr int SHARING_ENGINES = 6;
constexpr int STORES_EACH = 300;

uint32_t shared_store_hash(int engine, int k) {
    return static_cast<uint32_t>(engine + 1) << 16 | static_cast<uint32_t>(k);
}

bool store_as_one_engine(int engine) {
    close_learn_files();  // the parent's handles: each engine opens its own
    open_learn_files();
    for (int k = 0; k < STORES_EACH; ++k) {
        pos.hash = shared_store_hash(engine, k);
        learn_store(pos, k, engine, 5);
    }
    close_learn_files();
    return true;
}

TEST_F(Learn, EnginesStoringAtOnceLoseNoRecord) {
    open_quietly();
    close_learn_files();
    ASSERT_TRUE(run_at_once(SHARING_ENGINES, store_as_one_engine));

    const std::string f = dir.read("standard.lrn");
    const uint32_t total = SHARING_ENGINES * STORES_EACH;
    ASSERT_EQ(f.size(), 8 + total * 20);
    EXPECT_EQ(u32_at(f, 0), total);
    EXPECT_EQ(u32_at(f, 4), total);
    std::set<uint32_t> stored;
    for (uint32_t slot = 0; slot < total; ++slot) stored.insert(u32_at(f, 8 + slot * 20 + 8));
    std::set<uint32_t> expected;
    for (int e = 0; e < SHARING_ENGINES; ++e)
        for (int k = 0; k < STORES_EACH; ++k) expected.insert(shared_store_hash(e, k));
    EXPECT_EQ(stored, expected);
}

}  // namespace
