// The built program where its files and its status line meet the outside
// world: a book rebuild killed part way or short of room, and the analysis
// status line asked for before any search has run.
#include <gtest/gtest.h>

#include <dirent.h>
#include <gdbm.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/temp_dir.h"

namespace {

constexpr int PATIENCE_MS = 15000;

bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Reads lines until one starts with `prefix`; false when none comes in time.
bool read_until(EngineProcess* e, const std::string& prefix, std::string* line) {
    while (read_engine_line(e, line, PATIENCE_MS))
        if (starts_with(*line, prefix)) return true;
    return false;
}

TEST(StatusLine, ElapsedTimeCountsFromTheStartOfTheAnalysis) {
    TempDir dir;
    EngineProcess e;
    ASSERT_TRUE(start_engine(&e, VADUR_BINARY, dir.path()));
    // The status request is waiting before the analysis starts: the first
    // poll answers it.
    send_line(&e, "xboard");
    send_line(&e, "force");
    send_line(&e, "analyze");
    send_line(&e, ".");
    std::string line;
    ASSERT_TRUE(read_until(&e, "stat01: ", &line));
    const long elapsed = std::atol(line.c_str() + 8);
    EXPECT_GE(elapsed, 0) << line;
    EXPECT_LT(elapsed, 1000) << line;
    send_line(&e, "exit");
    send_line(&e, "quit");
    const int status = stop_engine(&e, 5000);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

std::string pgn_games(const std::string& movetext, int copies) {
    std::string pgn;
    for (int i = 0; i < copies; ++i) pgn += "[Event \"" + std::to_string(i) + "\"]\n\n" + movetext + "\n\n";
    return pgn;
}

void write_one_key_book(const std::string& path, uint32_t key, uint32_t count) {
    GDBM_FILE db = gdbm_open(path.c_str(), 16384, GDBM_NEWDB, 0664, nullptr);
    ASSERT_NE(db, nullptr);
    char k[4], c[4];
    for (int i = 0; i < 4; ++i) {
        k[i] = static_cast<char>(key >> (8 * i));
        c[i] = static_cast<char>(count >> (8 * i));
    }
    ASSERT_EQ(gdbm_store(db, datum{k, 4}, datum{c, 4}, GDBM_REPLACE), 0);
    gdbm_close(db);
}

// Starts a book build of the named PGN file in normal chess.
void start_build(EngineProcess* e, const TempDir& dir, const char* pgn) {
    ASSERT_TRUE(start_engine(e, VADUR_BINARY, dir.path()));
    for (const char* l : {"xboard", "force", "variant normal", "book", pgn, "1000"}) send_line(e, l);
}

TEST(BookRebuild, AKilledRebuildKeepsTheOldBookAndTheNextOneReplacesIt) {
    TempDir dir;
    write_one_key_book(dir.file("nbook.bin"), 0x12345678u, 40);
    const std::string old_book = dir.read("nbook.bin");
    // Long enough that the build is still counting when it is killed.
    dir.write("big.pgn", pgn_games("1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 *", 40000));
    dir.write("small.pgn", pgn_games("1. d4 d5 *", 6));

    EngineProcess killed;
    start_build(&killed, dir, "big.pgn");
    // The prompts end without a line feed: the new database's file shows
    // that the build has begun.
    for (int waited = 0; waited < PATIENCE_MS && !dir.exists("nbook.bin.new"); waited += 10) usleep(10 * 1000);
    ASSERT_TRUE(dir.exists("nbook.bin.new"));
    usleep(200 * 1000);
    kill(killed.pid, SIGKILL);
    std::string line;
    std::string rest;
    while (read_engine_line(&killed, &line, 100)) rest += line + "\n";
    stop_engine(&killed, 5000);
    ASSERT_EQ(rest.find("Done."), std::string::npos) << "the build ended before the kill";
    EXPECT_EQ(dir.read("nbook.bin"), old_book);

    EngineProcess rebuilt;
    start_build(&rebuilt, dir, "small.pgn");
    EXPECT_TRUE(read_until(&rebuilt, "Done.", &line));
    send_line(&rebuilt, "quit");
    stop_engine(&rebuilt, 5000);
    EXPECT_NE(dir.read("nbook.bin"), old_book);
    EXPECT_FALSE(dir.exists("nbook.bin.new"));
}

std::vector<std::string> names_in(const TempDir& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.path().c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// With a file-size limit standing for a full disk, a build that cannot be
// made or cannot finish leaves only the learning files, frees what it took,
// and the engine answers the next command and ends as asked.
TEST(BookRebuild, ShortOfRoomLeavesNoFileAndTheEngineGoesOn) {
    struct Row {
        rlim_t limit;
        const char* failure;
    };
    const Row rows[] = {
        {20000, "Error opening binbook."},
        {100000, "BinBook nbook.bin not built: File write error. The previous book is kept."},
    };
    const std::string games = std::string(VADUR_SOURCE_DIR) + "/books/normal.pgn";
    for (const Row& r : rows) {
        TempDir dir;
        rlimit saved;
        getrlimit(RLIMIT_FSIZE, &saved);
        // Ignored signals stay ignored in the program started.
        const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lim{r.limit, saved.rlim_max};
        setrlimit(RLIMIT_FSIZE, &lim);
        int status = 0;
        const std::string out =
            run_program(VADUR_BINARY, dir.path(),
                        "xboard\nvariant normal\nbook\n" + games + "\n1000\nnew\nperft 1\nquit\n", &status);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, old_handler);

        const size_t failed = out.find(std::string(r.failure) + "\n");
        EXPECT_NE(failed, std::string::npos) << r.limit << ": " << out.substr(out.size() > 400 ? out.size() - 400 : 0);
        EXPECT_NE(out.find("Raw nodes for depth 1: 20\n", failed), std::string::npos) << r.limit;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << r.limit << ": " << status;
        EXPECT_EQ(names_in(dir), (std::vector<std::string>{"bug.lrn", "standard.lrn", "suicide.lrn"})) << r.limit;
    }
}

}  // namespace
