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
#include "support/play_folder.h"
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

    // With the play folder: the books and the learning files as a user's
    // first game meets them.
    explicit UciEngine(bool play_folder = false) {
        if (play_folder) copy_play_folder(dir);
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

// The fields of an "info" line that the tests read.
struct Info {
    int depth = -1, seldepth = -1, multipv = 0;
    std::string score;  // "cp 12", "mate -3"
    std::vector<std::string> pv;
};

Info parse_info(const std::string& line) {
    Info info;
    std::istringstream in(line);
    std::string word;
    if (!(in >> word) || word != "info") return info;
    while (in >> word) {
        std::string kind, n;
        // clang-format off
        if (word == "depth") in >> info.depth;
        else if (word == "seldepth") in >> info.seldepth;
        else if (word == "multipv") in >> info.multipv;
        else if (word == "score" && in >> kind >> n) info.score = kind + " " + n;
        else if (word == "pv") while (in >> word) info.pv.push_back(word);
        else if (word == "string") break;
        // clang-format on
    }
    return info;
}

// The info lines that show a principal variation, in order.
std::vector<Info> pv_lines(const std::vector<std::string>& lines) {
    std::vector<Info> shown;
    for (const std::string& l : lines) {
        Info i = parse_info(l);
        if (!i.pv.empty()) shown.push_back(i);
    }
    return shown;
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
    // Every line shows how deep the capture search went beyond the
    // iteration, and here the captures reach past it.
    const std::vector<Info> shown = pv_lines(lines);
    ASSERT_FALSE(shown.empty());
    bool beyond = false;
    for (const Info& i : shown) {
        EXPECT_GE(i.seldepth, i.depth);
        beyond = beyond || i.seldepth > i.depth;
    }
    EXPECT_TRUE(beyond);
    EXPECT_EQ(shown.back().depth, 4);
    EXPECT_EQ(shown.back().score.substr(0, 3), "cp ");
}

// A session in the play folder with the books and learning on, through
// every variant: book moves, learned positions, the proof search and a
// refused position. The notes of the books and the learning, the search
// counters and the board stay off the output: every line after the
// handshake is a message of the protocol.
TEST(UciSession, EveryLineIsAMessageOfTheProtocol) {
    UciEngine u(true);
    struct Step {
        const char* send;
        const char* until;
    };
    // clang-format off
    const Step steps[] = {
        {"setoption name Hash value 32\nsetoption name Clear Hash\nisready", "readyok"},
        {"position startpos\ngo wtime 5000 btime 5000", "bestmove"},
        // A position set up from text is out of the books: searched, and
        // learned, with a budget worth loading the learned positions for.
        {"position fen r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R b KQkq - 5 4\ngo movetime 1500", "bestmove"},
        {"setoption name UCI_Variant value giveaway\nucinewgame\nposition startpos\ngo wtime 5000 btime 5000", "bestmove"},
        {"position fen rnbqkbnr/p1pp1ppp/4p3/1p6/8/4P3/PPPPNPPP/RNBQKB1R w - - 0 3\ngo movetime 1000", "bestmove"},
        {"setoption name UCI_Variant value losers\nposition startpos moves e2e3 e7e6\ngo movetime 1000", "bestmove"},
        {"setoption name UCI_Variant value crazyhouse\nposition startpos\ngo wtime 5000 btime 5000", "bestmove"},
        {"position fen r1bqkb1r/pppp1ppp/2n2n2/4p3/4P3/2N2N2/PPPP1PPP/R1BQKB1R[] w KQkq - 4 4\ngo movetime 1500", "bestmove"},
        {"position fen 8/8/8/8/8/8/8/8 w - - 0 1\nisready", "readyok"},
    };
    // clang-format on
    const std::set<std::string> messages = {"info", "bestmove", "readyok"};
    std::vector<std::vector<std::string>> replies;
    for (const Step& step : steps) {
        replies.push_back(u.ask(step.send, step.until, 20000));
        ASSERT_TRUE(starts_with(replies.back().back(), step.until)) << step.send;
        for (const std::string& l : replies.back()) EXPECT_TRUE(messages.count(l.substr(0, l.find(' ')))) << l;
    }
    // The books answered the starting positions: a move with no search.
    for (size_t i : {1u, 3u, 6u}) EXPECT_EQ(replies[i].size(), 1u) << steps[i].send;
    // The learning files took the searches' results.
    struct stat learned;
    for (const char* file : {"standard.lrn", "bug.lrn"})
        EXPECT_TRUE(stat(u.dir.file(file).c_str(), &learned) == 0 && learned.st_size > 8) << file;
}

struct SearchCase {
    const char* name;
    const char* variant;
    const char* position;
    const char* go;
    const char* best;  // the best move or moves it must be one of, or "" for any legal one
    // A line of this depth (0 for any) with this score ("" for any) must
    // show; -1 when none need.
    int info_depth;
    const char* info_score;
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

const SearchCase search_cases[] = {
    {"back_rank_mate", "chess", "fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "depth 4", "d1d8", 2, "mate 1"},
    {"mated_whatever_it_plays", "chess", "fen 7k/5Kpp/7P/8/8/8/8/3R4 b - - 0 1", "depth 3", "", 3, "mate -1"},
    {"moves_after_startpos", "chess", "startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6", "movetime 300", "", -1, ""},
    {"nodes_limit", "chess", "startpos", "nodes 20000", "", -1, ""},
    {"searchmoves_restricts_the_root", "chess", "startpos moves e2e4 d7d5", "depth 4 searchmoves g2g4 a2a3",
     "g2g4 a2a3", -1, ""},
    {"searchmoves_one_poor_move", "chess", "startpos moves e2e4 d7d5", "depth 4 searchmoves g2g4", "g2g4", -1, ""},
    {"clock_with_moves_to_go", "chess", "startpos moves d2d4", "wtime 3000 btime 3000 movestogo 5", "", -1, ""},
    {"queen_drop_mates", "crazyhouse", "fen 6k1/5ppp/8/8/8/8/8/6K1[Q] w - - 0 1", "depth 3", "Q@a8", 2, "mate 1"},
    {"black_drops_from_holding", "crazyhouse", "fen 6k1/8/8/8/8/8/5PPP/6K1[n] b - - 0 1", "depth 4", "", -1, ""},
    // The promotion capture puts the rook in hand, not the pawn: the mark
    // and the hand come back from the game's own moves.
    {"capture_with_promotion_to_hand", "crazyhouse", "fen r3k3/1P6/8/8/8/8/8/4K3[] w - - 0 1 moves b7a8q e8d7",
     "depth 3", "", -1, ""},
    {"promoted_queen_marked", "crazyhouse", "fen 3k4/8/8/8/8/8/3q~4/3K4[] w - - 0 1", "depth 3", "d1d2", -1, ""},
    {"giveaway_proof_search", "giveaway", "startpos moves e2e3 e7e6", "movetime 400", "", 0, ""},
    {"giveaway_forced_capture", "giveaway", "startpos moves e2e4 d7d5", "movetime 300", "e4d5", -1, ""},
    {"losers_must_capture", "losers", "startpos moves e2e4 d7d5", "movetime 300", "e4d5", -1, ""},
    {"losers_search", "losers", "startpos moves e2e4 e7e6 d2d4", "movetime 400", "", 0, ""},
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
    if (c.info_depth >= 0) {
        bool shown = false;
        for (const Info& i : pv_lines(lines))
            shown = shown ||
                    ((c.info_depth == 0 || i.depth == c.info_depth) && (!*c.info_score || i.score == c.info_score));
        EXPECT_TRUE(shown) << "no line of depth " << c.info_depth << " " << c.info_score;
    }
    EXPECT_FALSE(any_line_begins(lines, "info string Illegal"));
    if (!installed(FAIRY_STOCKFISH)) GTEST_SKIP() << "no Fairy-Stockfish to check the move";
    const std::set<std::string> legal = fairy_stockfish_moves(c.variant, c.position);
    EXPECT_TRUE(legal.count(best)) << best << " is not legal for Fairy-Stockfish in " << c.position;
}

INSTANTIATE_TEST_SUITE_P(Cases, UciSearch, testing::ValuesIn(search_cases),
                         [](const testing::TestParamInfo<SearchCase>& i) { return std::string(i.param.name); });

// "stop" ends a search the client left unlimited, whether it was still
// deepening or had ended by itself on a mate, and is answered at once: the
// best move so far and, as the ponder move, the reply of the line shown
// last.
struct StopCase {
    const char* name;
    const char* position;
    const char* shown;  // stopped once a line begins with this
    const char* best;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

const StopCase stop_cases[] = {
    {"while_deepening", "fen rnb1kbnr/pppp1ppp/8/4p3/4P2q/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", "info depth 7", "f3h4"},
    {"after_the_mate_was_found", "fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "info depth 2 seldepth", "d1d8"},
};

class UciStop : public testing::TestWithParam<StopCase> {};

TEST_P(UciStop, AnswersWithTheBestMoveSoFarAndTheLinesReply) {
    const StopCase& c = GetParam();
    UciEngine u;
    send_line(&u.e, std::string("position ") + c.position);
    std::vector<std::string> lines = u.ask("go infinite", c.shown);
    ASSERT_FALSE(lines.back().empty()) << "no " << c.shown;
    const auto ready = u.ask("isready", "readyok", 2000);
    EXPECT_EQ(ready.back(), "readyok");
    // Still thinking or waiting: no best move before "stop".
    const auto quiet = read_until(&u.e, "bestmove", 300);
    EXPECT_TRUE(quiet.back().empty()) << quiet.back();
    const long sent = now_ms();
    const auto stopped = u.ask("stop", "bestmove", 2000);
    EXPECT_LT(now_ms() - sent, 1000);
    for (const auto* part : {&ready, &quiet, &stopped}) lines.insert(lines.end(), part->begin(), part->end());
    ASSERT_TRUE(starts_with(lines.back(), "bestmove ")) << lines.back();
    const std::vector<Info> shown = pv_lines(lines);
    ASSERT_FALSE(shown.empty());
    const std::vector<std::string>& pv = shown.back().pv;
    EXPECT_EQ(pv[0], c.best);
    EXPECT_EQ(lines.back(), "bestmove " + pv[0] + (pv.size() > 1 ? " ponder " + pv[1] : ""));
}

INSTANTIATE_TEST_SUITE_P(Cases, UciStop, testing::ValuesIn(stop_cases),
                         [](const testing::TestParamInfo<StopCase>& i) { return std::string(i.param.name); });

// Each depth shows its lines in order, each with another first move, and
// the best move is the first line's.
TEST(UciSession, MultiPvShowsSeveralLinesAndPlaysTheFirst) {
    UciEngine u;
    send_line(&u.e, "setoption name MultiPV value 3");
    send_line(&u.e, "position startpos moves e2e4");
    const auto lines = u.ask("go depth 4", "bestmove", 20000);
    ASSERT_TRUE(starts_with(lines.back(), "bestmove ")) << lines.back();
    std::vector<std::string> firsts;
    for (const Info& i : pv_lines(lines)) {
        if (i.depth != 4) continue;
        EXPECT_EQ(i.multipv, static_cast<int>(firsts.size() + 1));
        firsts.push_back(i.pv[0]);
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
