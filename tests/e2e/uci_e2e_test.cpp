// The engine as a UCI engine over pipes: the handshake and options, searches
// that end by their limits, by "stop" and by "ponderhit", positions in every
// variant whose best move Fairy-Stockfish confirms as legal, and a game
// through polyglot, a real UCI client, against Fairy-Stockfish.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <iterator>
#include <set>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/temp_dir.h"

namespace {

const char* const FAIRY_STOCKFISH = "/usr/games/fairy-stockfish";
const char* const POLYGLOT = "/usr/games/polyglot";

bool installed(const char* path) { return access(path, X_OK) == 0; }

long now_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The lines up to and including the first that begins with `until`; the
// last one is empty when none came within the time.
std::vector<std::string> read_until(EngineProcess* e, const std::string& until, int timeout_ms) {
    std::vector<std::string> lines;
    const long give_up = now_ms() + timeout_ms;
    std::string line;
    while (now_ms() < give_up) {
        if (!read_engine_line(e, &line, 50)) continue;
        lines.push_back(line);
        if (starts_with(line, until)) return lines;
    }
    lines.emplace_back();
    return lines;
}

// A UCI session with the handshake done.
struct UciEngine {
    TempDir dir;
    EngineProcess e;
    std::vector<std::string> handshake;

    UciEngine() {
        start_engine(&e, VADUR_BINARY, dir.path());
        send_line(&e, "uci");
        handshake = read_until(&e, "uciok", 10000);
    }
    ~UciEngine() {
        send_line(&e, "quit");
        stop_engine(&e, 5000);
    }
    std::vector<std::string> ask(const std::string& line, const std::string& until, int timeout_ms = 10000) {
        send_line(&e, line);
        return read_until(&e, until, timeout_ms);
    }
};

std::string best_move_of(const std::string& line) {
    const size_t end = line.find(' ', 9);
    return line.substr(9, end == std::string::npos ? std::string::npos : end - 9);
}

bool any_line_begins(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const std::string& l : lines)
        if (starts_with(l, prefix)) return true;
    return false;
}

TEST(UciSession, HandshakeNamesTheOptionsAndVariantsAndNothingElse) {
    UciEngine u;
    const std::vector<std::string> expected = {
        "id name Vadur 8.5.1.Plorn.2.Vextramor.V002",
        "id author the Vadur developers",
        "option name Hash type spin default 256 min 1 max 65536",
        "option name Threads type spin default 1 min 1 max 64",
        "option name Ponder type check default false",
        "option name OwnBook type check default true",
        "option name MultiPV type spin default 1 min 1 max 16",
        "option name Move Overhead type spin default 30 min 0 max 5000",
        "option name Clear Hash type button",
        "option name UCI_AnalyseMode type check default false",
        "option name UCI_Variant type combo default chess var chess var crazyhouse var giveaway var losers",
        "uciok",
    };
    ASSERT_GE(u.handshake.size(), expected.size());
    const std::vector<std::string> tail(u.handshake.end() - static_cast<long>(expected.size()), u.handshake.end());
    EXPECT_EQ(tail, expected);
    EXPECT_EQ(u.ask("isready", "readyok").back(), "readyok");

    // A search in UCI mode prints info lines and the best move: no
    // statistics, diagram, phase or server lines.
    const auto lines = u.ask("position startpos moves e2e4 e7e5\ngo depth 4", "bestmove");
    ASSERT_TRUE(starts_with(lines.back(), "bestmove "));
    for (const std::string& l : lines) {
        EXPECT_FALSE(starts_with(l, "tellics")) << l;
        EXPECT_FALSE(starts_with(l, "Nodes:")) << l;
        EXPECT_FALSE(starts_with(l, "move ")) << l;
        EXPECT_EQ(l.find("phase."), std::string::npos) << l;
        EXPECT_EQ(l.find("+----+"), std::string::npos) << l;
    }
    EXPECT_TRUE(any_line_begins(lines, "info depth 4 multipv 1 score cp "));
}

struct SearchCase {
    const char* name;
    const char* variant;
    const char* position;
    const char* go;
    const char* best;  // the best move or moves it must be one of, or "" for any legal one
    const char* info;  // an info line begins with this, or ""
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

const SearchCase search_cases[] = {
    {"back_rank_mate", "chess", "fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "depth 4", "d1d8",
     "info depth 2 multipv 1 score mate 1 "},
    {"mated_whatever_it_plays", "chess", "fen 7k/5Kpp/7P/8/8/8/8/3R4 b - - 0 1", "depth 3", "",
     "info depth 3 multipv 1 score mate -1 "},
    {"moves_after_startpos", "chess", "startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6", "movetime 300", "", ""},
    {"nodes_limit", "chess", "startpos", "nodes 20000", "", ""},
    {"searchmoves_restricts_the_root", "chess", "startpos moves e2e4 d7d5", "depth 4 searchmoves g2g4 a2a3",
     "g2g4 a2a3", ""},
    {"searchmoves_one_poor_move", "chess", "startpos moves e2e4 d7d5", "depth 4 searchmoves g2g4", "g2g4", ""},
    {"clock_with_moves_to_go", "chess", "startpos moves d2d4", "wtime 3000 btime 3000 movestogo 5", "", ""},
    {"queen_drop_mates", "crazyhouse", "fen 6k1/5ppp/8/8/8/8/8/6K1[Q] w - - 0 1", "depth 3", "Q@a8",
     "info depth 2 multipv 1 score mate 1 "},
    {"black_drops_from_holding", "crazyhouse", "fen 6k1/8/8/8/8/8/5PPP/6K1[n] b - - 0 1", "depth 4", "", ""},
    // The promotion capture puts the rook in hand, not the pawn: the mark
    // and the hand come back from the game's own moves.
    {"capture_with_promotion_to_hand", "crazyhouse", "fen r3k3/1P6/8/8/8/8/8/4K3[] w - - 0 1 moves b7a8q e8d7",
     "depth 3", "", ""},
    {"promoted_queen_marked", "crazyhouse", "fen 3k4/8/8/8/8/8/3q~4/3K4[] w - - 0 1", "depth 3", "d1d2", ""},
    {"giveaway_proof_search", "giveaway", "startpos moves e2e3 e7e6", "movetime 400", "", "info depth "},
    {"giveaway_forced_capture", "giveaway", "startpos moves e2e4 d7d5", "movetime 300", "e4d5", ""},
    {"losers_must_capture", "losers", "startpos moves e2e4 d7d5", "movetime 300", "e4d5", ""},
    {"losers_search", "losers", "startpos moves e2e4 e7e6 d2d4", "movetime 400", "", "info depth "},
};

// The legal moves Fairy-Stockfish lists for a position of a variant.
std::set<std::string> fairy_stockfish_moves(const std::string& variant, const std::string& position) {
    TempDir dir;
    EngineProcess fs;
    std::set<std::string> moves;
    if (!start_engine(&fs, FAIRY_STOCKFISH, dir.path())) return moves;
    send_line(&fs, "uci");
    read_until(&fs, "uciok", 5000);
    send_line(&fs, "setoption name UCI_Variant value " + variant);
    send_line(&fs, "position " + position);
    send_line(&fs, "go perft 1");
    for (const std::string& l : read_until(&fs, "Nodes searched", 5000)) {
        const size_t colon = l.find(": ");
        if (colon != std::string::npos && !starts_with(l, "Nodes") && l.find(' ') == colon + 1)
            moves.insert(l.substr(0, colon));
    }
    send_line(&fs, "quit");
    stop_engine(&fs, 2000);
    return moves;
}

class UciSearch : public testing::TestWithParam<SearchCase> {};

TEST_P(UciSearch, BestMoveIsLegalForFairyStockfish) {
    const SearchCase& c = GetParam();
    UciEngine u;
    send_line(&u.e, std::string("setoption name UCI_Variant value ") + c.variant);
    send_line(&u.e, std::string("position ") + c.position);
    const auto lines = u.ask(std::string("go ") + c.go, "bestmove", 20000);
    ASSERT_TRUE(starts_with(lines.back(), "bestmove ")) << c.name;
    const std::string best = best_move_of(lines.back());
    if (*c.best) {
        std::istringstream allowed(c.best);
        const std::set<std::string> choices{std::istream_iterator<std::string>(allowed), {}};
        EXPECT_TRUE(choices.count(best)) << best;
    }
    if (*c.info) {
        EXPECT_TRUE(any_line_begins(lines, c.info)) << c.info;
    }
    EXPECT_FALSE(any_line_begins(lines, "info string Illegal"));
    if (!installed(FAIRY_STOCKFISH)) GTEST_SKIP() << "no Fairy-Stockfish to check the move";
    const std::set<std::string> legal = fairy_stockfish_moves(c.variant, c.position);
    EXPECT_TRUE(legal.count(best)) << best << " is not legal for Fairy-Stockfish in " << c.position;
}

INSTANTIATE_TEST_SUITE_P(Cases, UciSearch, testing::ValuesIn(search_cases),
                         [](const testing::TestParamInfo<SearchCase>& i) { return std::string(i.param.name); });

TEST(UciSession, StopEndsAnInfiniteSearchAndReadyIsAnsweredWhileThinking) {
    UciEngine u;
    send_line(&u.e, "position startpos");
    EXPECT_FALSE(u.ask("go infinite", "info depth 5", 10000).back().empty());
    EXPECT_EQ(u.ask("isready", "readyok", 2000).back(), "readyok");
    // Still thinking: no best move before "stop".
    const auto quiet = read_until(&u.e, "bestmove", 300);
    EXPECT_TRUE(quiet.back().empty());
    const long sent = now_ms();
    const auto lines = u.ask("stop", "bestmove", 2000);
    EXPECT_TRUE(starts_with(lines.back(), "bestmove ")) << lines.back();
    EXPECT_LT(now_ms() - sent, 1000);
}

// Each depth shows its lines in order, each with another first move, and
// the best move is the first line's.
TEST(UciSession, MultiPvShowsSeveralLinesAndPlaysTheFirst) {
    UciEngine u;
    send_line(&u.e, "setoption name MultiPV value 3");
    send_line(&u.e, "position startpos moves e2e4");
    const auto lines = u.ask("go depth 4", "bestmove", 20000);
    ASSERT_TRUE(starts_with(lines.back(), "bestmove ")) << lines.back();
    std::vector<std::string> firsts;
    for (const std::string& l : lines) {
        if (!starts_with(l, "info depth 4 multipv ")) continue;
        EXPECT_EQ(l.substr(21, 1), std::to_string(firsts.size() + 1)) << l;
        const size_t pv = l.find(" pv ");
        ASSERT_NE(pv, std::string::npos) << l;
        firsts.push_back(l.substr(pv + 4, 4));
    }
    ASSERT_EQ(firsts.size(), 3u);
    EXPECT_EQ(std::set<std::string>(firsts.begin(), firsts.end()).size(), 3u);
    EXPECT_EQ(best_move_of(lines.back()), firsts[0]);
}

TEST(UciSession, PonderhitTurnsThePonderSearchIntoATimedOne) {
    UciEngine u;
    send_line(&u.e, "setoption name Ponder value true");
    send_line(&u.e, "position startpos moves e2e4 e7e5");
    // Half a second of the timed think's ten reaches well past the depths
    // whose lines are cut to one move.
    send_line(&u.e, "go ponder wtime 10000 btime 10000");
    EXPECT_TRUE(read_until(&u.e, "bestmove", 500).back().empty());
    const auto lines = u.ask("ponderhit", "bestmove", 5000);
    ASSERT_TRUE(starts_with(lines.back(), "bestmove ")) << lines.back();
    // The ponder move is the reply the principal variation expects.
    EXPECT_NE(lines.back().find(" ponder "), std::string::npos) << lines.back();

    // A ponder search the client stops still owes a best move.
    send_line(&u.e, "go ponder wtime 2000 btime 2000");
    read_until(&u.e, "info depth 3", 3000);
    EXPECT_TRUE(starts_with(u.ask("stop", "bestmove", 2000).back(), "bestmove "));
}

TEST(UciSession, IllegalMovesAndPositionsAreToldAndTheEngineGoesOn) {
    UciEngine u;
    EXPECT_EQ(u.ask("position startpos moves e2e5", "info string").back(), "info string Illegal move: e2e5");
    EXPECT_EQ(u.ask("position fen 8/8/8/8/8/8/8/8 w - - 0 1", "info string").back(),
              "info string Illegal position: 8/8/8/8/8/8/8/8 w - - 0 1");
    EXPECT_EQ(u.ask("isready", "readyok").back(), "readyok");
}

bool is_result(const std::string& l) {
    return starts_with(l, "1-0") || starts_with(l, "0-1") || starts_with(l, "1/2-1/2");
}

// The side's next move; "" when the game ended or no move came in time.
std::string next_move(EngineProcess* e) {
    const long give_up = now_ms() + 5000;
    std::string line;
    while (now_ms() < give_up) {
        if (!read_engine_line(e, &line, 50)) continue;
        EXPECT_FALSE(starts_with(line, "Illegal")) << line;
        EXPECT_EQ(line.find("resign"), std::string::npos) << line;
        if (starts_with(line, "move ")) return line.substr(5);
        if (is_result(line)) return "";
    }
    ADD_FAILURE() << "no move in time";
    return "";
}

// One game through polyglot, which drives the engine over UCI and speaks
// xboard, against Fairy-Stockfish in xboard mode, which refuses any illegal
// move: the moves are relayed until the game ends or 40 half-moves are
// played.
TEST(UciPolyglot, AGameAgainstFairyStockfishHasNoFault) {
    if (!installed(POLYGLOT) || !installed(FAIRY_STOCKFISH)) GTEST_SKIP() << "polyglot or Fairy-Stockfish missing";
    TempDir dir;
    EngineProcess vadur, fs;
    ASSERT_TRUE(start_engine(&vadur, POLYGLOT, {"-noini", "-ec", VADUR_BINARY, "-ed", dir.path()}, dir.path()));
    ASSERT_TRUE(start_engine(&fs, FAIRY_STOCKFISH, dir.path()));
    for (EngineProcess* e : {&vadur, &fs}) {
        for (const char* line : {"xboard", "protover 2"}) send_line(e, line);
        ASSERT_FALSE(read_until(e, "feature", 10000).back().empty());
        for (const char* line : {"new", "level 0 0:05 0", "easy", "force"}) send_line(e, line);
    }
    // Both clocks stand at 5 seconds before every move, as an interface
    // that forgives the time used would set them.
    for (EngineProcess* e : {&vadur, &fs}) send_line(e, "time 500\notim 500");
    send_line(&vadur, "go");
    int plies = 0;
    for (EngineProcess *mover = &vadur, *other = &fs; plies < 40; std::swap(mover, other), ++plies) {
        const std::string move = next_move(mover);
        if (move.empty()) break;
        send_line(other, "time 500\notim 500");
        send_line(other, move);
        if (plies == 0) send_line(other, "go");
    }
    EXPECT_GE(plies, 10);
    for (EngineProcess* e : {&vadur, &fs}) {
        send_line(e, "quit");
        stop_engine(e, 3000);
    }
}

}  // namespace
