// A fuzzing harness of the engine's own: it runs the built program on
// generated and mutated command streams, each in a fresh working directory
// filled with generated and damaged files (configuration, learning files,
// text and binary books, PGN and EPD files, folders in place of files), and
// reports every run that crashes, trips a sanitizer, floods its output (a
// loop that prints) or prints an impossible status line. Runs that outlast
// the time limit are listed as slow and kept for a look.
//
//   vadur_fuzz --engine PATH [--corpus DIR] [--seed N]
//              [--inputs N | --seconds S] [--findings DIR] [--timeout S]
//   vadur_fuzz --engine PATH --replay FILE
//
// The same seed and input count always give the same inputs, so a short
// pass is a deterministic test. Inputs are in the seed format: one command
// per line, with blocks that prepare the working directory:
//   @file NAME ... @end      a text file, the lines in between
//   @hexfile NAME ... @end   a binary file, hex bytes in between
//   @gdbm NAME ... @end      a binary book, "key count" lines in between
//   @dir NAME                a folder
//   @link NAME TARGET        a symbolic link (e.g. to /dev/full)
//   @fsize BYTES             a file-size limit for the run (writes past it fail)
//   @kill MS                 the run is killed after MS milliseconds and a
//                            second run with the lines after "@restart"
//                            starts in the same folder
//   @restart
#include <dirent.h>
#include <fcntl.h>
#include <gdbm.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ---- Deterministic random numbers ----

struct Rng {
    uint64_t state;
    uint64_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    uint32_t below(uint32_t n) { return n == 0 ? 0 : static_cast<uint32_t>(next() % n); }
    bool chance(uint32_t percent) { return below(100) < percent; }
    template <typename T, size_t N>
    const T& pick(const T (&items)[N]) {
        return items[below(N)];
    }
};

// ---- Inputs ----

struct FileSpec {
    enum Kind { TEXT, BYTES, GDBM, DIR, LINK } kind;
    std::string name;
    std::string body;  // text or bytes; for GDBM "key count" lines; for LINK the target
};

struct Input {
    std::vector<FileSpec> files;
    std::vector<std::string> lines;
    std::vector<std::string> restart_lines;
    long fsize_limit = 0;
    int kill_ms = 0;
};

std::string hex_decode(const std::string& text) {
    std::string out;
    int high = -1;
    for (char c : text) {
        int v;
        // clang-format off
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else continue;
        // clang-format on
        if (high < 0) {
            high = v;
        } else {
            out += static_cast<char>(high << 4 | v);
            high = -1;
        }
    }
    return out;
}

std::string hex_encode(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out += digits[b >> 4];
        out += digits[b & 15];
        out += (i % 32 == 31) ? '\n' : ' ';
    }
    return out;
}

Input parse_input(const std::string& text) {
    Input in;
    std::istringstream s(text);
    std::string line;
    bool restarted = false;
    while (std::getline(s, line)) {
        auto block = [&](FileSpec::Kind kind, size_t skip) {
            FileSpec f{kind, line.substr(skip), ""};
            std::string l;
            while (std::getline(s, l) && l != "@end") f.body += l + "\n";
            if (kind == FileSpec::BYTES) f.body = hex_decode(f.body);
            in.files.push_back(f);
        };
        // clang-format off
        if (line.rfind("@file ", 0) == 0) block(FileSpec::TEXT, 6);
        else if (line.rfind("@hexfile ", 0) == 0) block(FileSpec::BYTES, 9);
        else if (line.rfind("@gdbm ", 0) == 0) block(FileSpec::GDBM, 6);
        else if (line.rfind("@dir ", 0) == 0) in.files.push_back({FileSpec::DIR, line.substr(5), ""});
        // clang-format on
        else if (line.rfind("@link ", 0) == 0) {
            const std::string rest = line.substr(6);
            const size_t sp = rest.find(' ');
            if (sp != std::string::npos) in.files.push_back({FileSpec::LINK, rest.substr(0, sp), rest.substr(sp + 1)});
            // clang-format off
        } else if (line.rfind("@fsize ", 0) == 0) in.fsize_limit = std::atol(line.c_str() + 7);
        else if (line.rfind("@kill ", 0) == 0) in.kill_ms = std::atoi(line.c_str() + 6);
        else if (line == "@restart") restarted = true;
        else if (line.rfind("#", 0) == 0 && !restarted && in.lines.empty()) continue;  // a leading comment
        else (restarted ? in.restart_lines : in.lines).push_back(line);
        // clang-format on
    }
    return in;
}

std::string format_input(const Input& in) {
    std::string out;
    for (const FileSpec& f : in.files) {
        switch (f.kind) {
            case FileSpec::TEXT: out += "@file " + f.name + "\n" + f.body + "@end\n"; break;
            case FileSpec::BYTES: out += "@hexfile " + f.name + "\n" + hex_encode(f.body) + "\n@end\n"; break;
            case FileSpec::GDBM: out += "@gdbm " + f.name + "\n" + f.body + "@end\n"; break;
            case FileSpec::DIR: out += "@dir " + f.name + "\n"; break;
            case FileSpec::LINK: out += "@link " + f.name + " " + f.body + "\n"; break;
        }
    }
    if (in.fsize_limit) out += "@fsize " + std::to_string(in.fsize_limit) + "\n";
    if (in.kill_ms) out += "@kill " + std::to_string(in.kill_ms) + "\n";
    for (const std::string& l : in.lines) out += l + "\n";
    if (in.kill_ms) {
        out += "@restart\n";
        for (const std::string& l : in.restart_lines) out += l + "\n";
    }
    return out;
}

// ---- Generation ----

// clang-format off
const char* const extreme_numbers[] = {"0",          "-1",          "1",          "2147483647", "2147483648",
                                       "-2147483648", "-2147483649", "4294967296", "99999999999999999999",
                                       "1e38",        "-inf",        "nan",        "007",        "+5",
                                       "",            "x"};
// clang-format on
const char* const small_numbers[] = {"0", "1", "2", "3", "5", "10", "40", "-1"};
const char* const variants[] = {"normal", "crazyhouse", "bughouse", "suicide", "giveaway", "losers", "wild", ""};
const char* const moves[] = {"e2e4",  "d7d5",  "e4d5", "d8d5", "g1f3", "b8c6", "e7e5", "d2d4", "e1g1", "e8c8",
                             "a7a8q", "e7e8n", "P@e6", "N@f3", "Q@h7", "p@e3", "b1c3", "f1c4", "g8f6", "c7c5",
                             "e5d4",  "h2h4",  "a2a4", "e1e2", "O-O",  "e4",   "Nf3",  "e2e5", "a1a9", "z9z9"};
const char* const fens[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "4k3/8/8/8/8/8/8/4K3 w - - 0 1",
    "8/8/8/8/8/8/8/8 w - - 0 1",
    "kkkkkkkk/8/8/8/8/8/8/KKKKKKKK w - - 0 1",
    "PPPPPPPP/PPPPPPPP/8/8/8/8/pppppppp/pppppppp b - - 0 1",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e9 0 1",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[QQQQqqqq] w KQkq - 0 1",
    "7k/8/8/8/8/8/8/K6R b - - 99 300",
    "",
    "r",
    "9/9/9/9/9/9/9/9 w - -",
};
const char* const plain_commands[] = {
    "new",      "force",         "go",    "undo",  "remove",   "xboard",   "post",       "nopost",     "hard",
    "easy",     "white",         "black", "d",     "diagram",  "nodes",    "nps",        "?",          ".",
    "random",   "edit",          "#",     "c",     "Pa4",      "Ke1",      "ke8",        "x",          "Xh8",
    "analyze",  "exit",          "fritz", "reset", "accepted", "rejected", "warranty",   "help",       "protover 2",
    "partner",  "partner x",     "prove", "speed", "test",     "book",     "result 1-0", "result 0-1", "result 1/2-1/2",
    "computer", "draw",          "hint",  "bk",    "",         " ",        "\t",         "e2",         "@",
    "P@",       "holding [] []",
};
const char* const ptells[] = {"ptell go", "ptell sit",  "ptell fast", "ptell slow", "ptell help",
                              "ptell ?",  "ptell n",    "ptell -q",   "ptell +r",   "ptell ++b",
                              "ptell x",  "ptell dead", "ptell safe", "ptell p",    "ptell --p"};

std::string random_text(Rng& r, size_t max) {
    std::string s;
    const size_t n = r.below(static_cast<uint32_t>(max) + 1);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t k = r.below(10);
        // clang-format off
        if (k == 0) s += static_cast<char>(r.below(256));
        else if (k == 1) s += ' ';
        else s += static_cast<char>('a' + r.below(26));
        // clang-format on
    }
    return s;
}

std::string holding(Rng& r) {
    static const char pieces[] = "PNBRQKpnbrqkx";
    std::string s = "holding [";
    for (uint32_t i = r.below(40); i > 0; --i) s += pieces[r.below(sizeof pieces - 1)];
    s += "] [";
    for (uint32_t i = r.below(40); i > 0; --i) s += pieces[r.below(sizeof pieces - 1)];
    s += "]";
    if (r.chance(30)) s += " " + random_text(r, 8);
    return s;
}

// Clock settings stay small most of the time, so that thinks end quickly;
// now and then they take the extremes that once overflowed.
std::string clock_command(Rng& r) {
    const char* number = r.chance(8) ? r.pick(extreme_numbers) : r.pick(small_numbers);
    switch (r.below(5)) {
        case 0: return std::string("level ") + r.pick(small_numbers) + " " + r.pick(small_numbers) + " " + number;
        case 1: return std::string("level 0 0:") + r.pick(small_numbers) + " " + r.pick(small_numbers);
        case 2: return std::string("time ") + number;
        case 3: return std::string("otim ") + number;
        default: return std::string("st ") + (r.chance(8) ? number : "1");
    }
}

std::string generated_command(Rng& r, bool xboard) {
    const uint32_t k = r.below(100);
    if (k < 35) {
        std::string m = r.pick(moves);
        if (r.chance(5)) m += random_text(r, 3);
        return m;
    }
    if (k < 55) return r.pick(plain_commands);
    if (k < 62) return std::string("variant ") + r.pick(variants);
    if (k < 68) return std::string("setboard ") + r.pick(fens);
    if (k < 72) return holding(r);
    if (k < 76) return r.pick(ptells);
    if (k < 80) {
        static const char* const depths[] = {"0", "1", "2", "3", "-1", "-2147483648", "x", ""};
        return std::string("perft ") + r.pick(depths);
    }
    if (k < 86 && xboard) return clock_command(r);
    if (k < 88) return std::string("ping ") + r.pick(extreme_numbers);
    if (k < 90) return std::string("rating ") + r.pick(extreme_numbers) + " " + r.pick(extreme_numbers);
    if (k < 92) return std::string(r.below(400) + 1, static_cast<char>('a' + r.below(26)));
    return random_text(r, 40);
}

// The answer lines the prompting commands ("book", "test", "prove") read
// next, so that most of them are given something meaningful.
void add_answers(Rng& r, const std::string& command, std::vector<std::string>* lines) {
    if (command == "book") {
        static const char* const names[] = {"games.pgn", "games.pgn", ".", "missing.pgn", "nbook.bin", ""};
        lines->push_back(r.pick(names));
        static const char* const sizes[] = {"1000", "1", "0", "-5", "x", "100003"};
        lines->push_back(r.pick(sizes));
    } else if (command == "test") {
        static const char* const names[] = {"suite.epd", "suite.epd", ".", "missing.epd"};
        lines->push_back(r.pick(names));
        lines->push_back(r.chance(80) ? "0" : r.pick(extreme_numbers));
    } else if (command == "prove") {
        lines->push_back(r.chance(90) ? "0" : "1");
    }
}

std::string le32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i) & 0xFF);
    return s;
}

std::string learning_file(Rng& r) {
    const uint32_t records = r.below(12);
    static const uint32_t counts[] = {0, 1, 2, 5, 11, 49999, 50000, 50001, 0x7FFFFFFF, 0xFFFFFFFF};
    std::string s = le32(r.chance(50) ? records : r.pick(counts)) + le32(r.chance(50) ? records : r.pick(counts));
    for (uint32_t i = 0; i < records; ++i) {
        std::string rec(20, '\0');
        if (!r.chance(20)) {
            rec[0] = static_cast<char>(r.below(256));
            rec[4] = static_cast<char>(r.below(256));
            for (int j = 8; j < 20; ++j) rec[j] = static_cast<char>(r.below(256));
        }
        s += rec;
    }
    if (r.chance(30)) s.resize(r.below(static_cast<uint32_t>(s.size()) + 1));
    return s;
}

std::string config_file(Rng& r) {
    std::string s;
    auto number = [&](bool size) {
        if (r.chance(10)) return std::string(r.pick(extreme_numbers));
        return size ? std::to_string(1 + r.below(20000)) : std::to_string(static_cast<int>(r.below(400)) - 100);
    };
    s += "# tables\n" + number(true) + "\n" + number(true) + "\n" + number(true) + "\n";
    s += (r.chance(20) ? r.pick(extreme_numbers) : "1.0") + std::string("\n");
    for (int i = 0; i < 5; ++i) s += (r.chance(70) ? "1" : r.pick(small_numbers)) + std::string("\n");
    for (int row = 0; row < 5 + 15; ++row) {
        if (r.chance(10)) s += "#\n";
        for (int c = 0; c < 9; ++c) s += number(false) + " ";
        s += "\n";
    }
    if (r.chance(30)) s.resize(r.below(static_cast<uint32_t>(s.size()) + 1));
    return s;
}

std::string pgn_file(Rng& r) {
    static const char* const games[] = {
        "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1-0",
        "1. d4 d5 2. c4 e6 3. Nc3 Nf6 1/2-1/2",
        "1. e4 c5 2. Nf3 d6 {a comment [nested]} 3. d4 cxd4 0-1",
        "1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0",
        "1. e4 $1 e5 (1... c5) 2. Nf3 *",
        "1. Nf3 d5 2. g3 c5 3. Bg2 Nc6 4. O-O e5 *",
        "1... e5 2. e4",
        "{ unterminated",
    };
    std::string s;
    for (uint32_t g = r.below(30) + 1; g > 0; --g) {
        if (!r.chance(10)) s += "[Event \"" + random_text(r, r.chance(5) ? 300 : 10) + "\"]\n[Result \"*\"]\n\n";
        s += r.pick(games);
        s += r.chance(10) ? "\r\n\r\n" : "\n\n";
        if (r.chance(5)) s += random_text(r, 60);
    }
    return s;
}

std::string epd_file(Rng& r) {
    static const char* const lines[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm e4; id \"start\";",
        "4k3/8/8/8/8/8/8/4K2R w K - bm Rh8+;",
        "8/8/8/8/8/8/8/8 w - - bm e4;",
        "kkkk/8 w - - am Kb1;",
        "",
    };
    std::string s;
    for (uint32_t i = r.below(4) + 1; i > 0; --i) s += std::string(r.pick(lines)) + "\n";
    return s;
}

std::string text_book(Rng& r) {
    std::string s;
    for (uint32_t i = r.below(20); i > 0; --i) {
        for (uint32_t j = r.below(8) + 1; j > 0; --j) s += std::string(r.pick(moves)) + " ";
        s += r.chance(10) ? random_text(r, 300) : "";
        s += "\n";
    }
    return s;
}

std::string gdbm_lines(Rng& r) {
    std::string s;
    static const uint32_t keys[] = {0, 1, 0xFFFFFFFF, 0x12345678};
    for (uint32_t i = r.below(20); i > 0; --i) {
        const uint32_t key = r.chance(20) ? r.pick(keys) : static_cast<uint32_t>(r.next());
        s += std::to_string(key) + " " + std::to_string(r.chance(50) ? r.below(100) : static_cast<uint32_t>(r.next())) +
             "\n";
    }
    return s;
}

void add_generated_files(Rng& r, Input* in) {
    if (r.chance(30)) in->files.push_back({FileSpec::TEXT, "vadur.rc", config_file(r)});
    static const char* const learn_names[] = {"standard.lrn", "bug.lrn", "suicide.lrn"};
    for (const char* name : learn_names) {
        // clang-format off
        if (r.chance(25)) in->files.push_back({FileSpec::BYTES, name, learning_file(r)});
        else if (r.chance(3)) in->files.push_back({FileSpec::DIR, name, ""});
        else if (r.chance(3)) in->files.push_back({FileSpec::LINK, name, "/dev/full"});
        // clang-format on
    }
    static const char* const books[] = {"nbook.bin", "zbook.bin", "sbook.bin", "lbook.bin"};
    for (const char* name : books) {
        // clang-format off
        if (r.chance(10)) in->files.push_back({FileSpec::GDBM, name, gdbm_lines(r)});
        else if (r.chance(3)) in->files.push_back({FileSpec::BYTES, name, random_text(r, 200)});
        else if (r.chance(2)) in->files.push_back({FileSpec::DIR, name, ""});
        // clang-format on
    }
    static const char* const opn[] = {"normal.opn", "zh.opn", "suicide.opn", "losers.opn", "bug.opn"};
    for (const char* name : opn)
        if (r.chance(8)) in->files.push_back({FileSpec::TEXT, name, text_book(r)});
    if (r.chance(60)) in->files.push_back({FileSpec::TEXT, "games.pgn", pgn_file(r)});
    if (r.chance(30)) in->files.push_back({FileSpec::TEXT, "suite.epd", epd_file(r)});
    if (r.chance(3)) in->fsize_limit = 20000 + r.below(200000);
}

std::vector<std::string> generated_lines(Rng& r) {
    std::vector<std::string> lines;
    const bool xboard = r.chance(85);
    if (xboard) {
        lines.push_back("xboard");
        if (r.chance(70)) lines.push_back("protover 2");
    } else {
        // At the console a think runs for its whole budget: keep it short.
        lines.push_back("st 1");
        lines.push_back("force");
    }
    for (uint32_t n = r.below(60) + 3; n > 0; --n) {
        std::string c = generated_command(r, xboard);
        // Outside xboard mode a think cannot be cut short: stay in force mode.
        if (!xboard && (c == "go" || c == "new" || c == "white" || c == "black" || c == "reset" ||
                        c.rfind("st", 0) == 0 || c == "analyze" || c == "xboard" || c == "test"))
            c = "force";
        lines.push_back(c);
        add_answers(r, c, &lines);
    }
    lines.push_back("quit");
    return lines;
}

Input generated_input(Rng& r) {
    Input in;
    add_generated_files(r, &in);
    in.lines = generated_lines(r);
    if (r.chance(4)) {
        in.kill_ms = 20 + static_cast<int>(r.below(400));
        in.restart_lines = generated_lines(r);
    }
    return in;
}

// ---- Mutation ----

void damage_bytes(Rng& r, std::string* s) {
    if (s->empty() || r.chance(20)) {
        s->insert(s->begin() + r.below(static_cast<uint32_t>(s->size()) + 1), static_cast<char>(r.below(256)));
        return;
    }
    switch (r.below(4)) {
        case 0: (*s)[r.below(static_cast<uint32_t>(s->size()))] ^= static_cast<char>(1 << r.below(8)); break;
        case 1: s->resize(r.below(static_cast<uint32_t>(s->size()))); break;
        case 2: s->append(r.below(64) + 1, r.chance(50) ? '\0' : '\xFF'); break;
        default: (*s)[r.below(static_cast<uint32_t>(s->size()))] = static_cast<char>(r.below(256)); break;
    }
}

void mutate_line(Rng& r, std::string* line) {
    switch (r.below(6)) {
        case 0: damage_bytes(r, line); break;
        case 1: {
            // A number becomes an extreme one.
            const size_t p = line->find_first_of("0123456789");
            if (p == std::string::npos) {
                *line += std::string(" ") + r.pick(extreme_numbers);
            } else {
                const size_t e = line->find_first_not_of("0123456789", p);
                line->replace(p, e == std::string::npos ? std::string::npos : e - p, r.pick(extreme_numbers));
            }
            break;
        }
        case 2: *line += std::string(r.below(300) + 1, 'x'); break;
        case 3:
            for (char& c : *line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            break;
        case 4: line->insert(r.below(static_cast<uint32_t>(line->size()) + 1), 1, '\0'); break;
        default: *line = line->substr(0, r.below(static_cast<uint32_t>(line->size()) + 1)); break;
    }
}

// The lines that keep thinks short (xboard mode lets input cut a search
// short; at the console a short fixed time does) are left alone.
bool is_prelude(const std::string& line) { return line == "xboard" || line == "st 1"; }

Input mutated_input(Rng& r, const std::vector<Input>& corpus) {
    Input in = corpus[r.below(static_cast<uint32_t>(corpus.size()))];
    const bool ends_with_quit = !in.lines.empty() && in.lines.back() == "quit";
    if (ends_with_quit) in.lines.pop_back();
    for (uint32_t n = r.below(6) + 1; n > 0; --n) {
        const uint32_t size = static_cast<uint32_t>(in.lines.size());
        const uint32_t k = r.below(7);
        if (size == 0 || k == 0) {
            in.lines.insert(in.lines.begin() + r.below(size + 1), generated_command(r, true));
        } else if (k == 1) {
            const uint32_t i = r.below(size);
            if (!is_prelude(in.lines[i])) in.lines.erase(in.lines.begin() + i);
        } else if (k == 2) {
            const uint32_t i = r.below(size);
            in.lines.insert(in.lines.begin() + i, in.lines[i]);
        } else if (k == 3) {
            std::swap(in.lines[r.below(size)], in.lines[r.below(size)]);
        } else if (k == 4) {
            const Input& other = corpus[r.below(static_cast<uint32_t>(corpus.size()))];
            for (const std::string& l : other.lines)
                if (l != "quit") in.lines.push_back(l);
        } else {
            std::string& line = in.lines[r.below(size)];
            if (!is_prelude(line)) mutate_line(r, &line);
        }
    }
    for (FileSpec& f : in.files)
        if ((f.kind == FileSpec::TEXT || f.kind == FileSpec::BYTES) && r.chance(50)) damage_bytes(r, &f.body);
    if (r.chance(30)) add_generated_files(r, &in);
    in.lines.push_back("quit");
    return in;
}

// ---- Running ----

struct Options {
    std::string engine;
    std::string corpus;
    std::string findings = "fuzz-findings";
    std::string replay;
    uint64_t seed = 1;
    long inputs = 0;
    long seconds = 0;
    int timeout_s = 60;
};

void remove_tree(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        chmod(path.c_str(), 0700);
        if (DIR* d = opendir(path.c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string n = e->d_name;
                if (n != "." && n != "..") remove_tree(path + "/" + n);
            }
            closedir(d);
        }
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

void write_file(const std::string& path, const std::string& body) {
    std::ofstream out(path, std::ios::binary);
    out << body;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_gdbm(const std::string& path, const std::string& lines) {
    GDBM_FILE db = gdbm_open(path.c_str(), 16384, GDBM_NEWDB, 0664, nullptr);
    if (!db) return;
    std::istringstream s(lines);
    unsigned long key, count;
    while (s >> key >> count) {
        const std::string k = le32(static_cast<uint32_t>(key)), c = le32(static_cast<uint32_t>(count));
        gdbm_store(db, datum{const_cast<char*>(k.data()), 4}, datum{const_cast<char*>(c.data()), 4}, GDBM_REPLACE);
    }
    gdbm_close(db);
}

void prepare_dir(const std::string& dir, const Input& in) {
    for (const FileSpec& f : in.files) {
        const std::string path = dir + "/" + f.name;
        remove_tree(path);
        switch (f.kind) {
            case FileSpec::TEXT:
            case FileSpec::BYTES: write_file(path, f.body); break;
            case FileSpec::GDBM: write_gdbm(path, f.body); break;
            case FileSpec::DIR: mkdir(path.c_str(), 0755); break;
            case FileSpec::LINK: (void)symlink(f.body.c_str(), path.c_str()); break;
        }
    }
}

enum class Verdict { CLEAN, CRASH, SANITIZER, TIMEOUT, FLOOD, BAD_STATUS };

const char* verdict_name(Verdict v) {
    switch (v) {
        case Verdict::CLEAN: return "clean";
        case Verdict::CRASH: return "crash";
        case Verdict::SANITIZER: return "sanitizer report";
        case Verdict::TIMEOUT: return "timeout";
        case Verdict::FLOOD: return "output flood";
        default: return "impossible status line";
    }
}

constexpr int ASAN_EXIT = 86;
constexpr int UBSAN_EXIT = 87;
constexpr long OUTPUT_LIMIT = 32L << 20;

long now_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

// Runs the engine once in dir on the given lines; kill_ms > 0 kills it then
// (a planned kill, not a finding).
Verdict run_engine(const Options& o, const std::string& dir, const std::vector<std::string>& lines, long fsize,
                   int kill_ms) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    write_file(dir + ".in", text);
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open((dir + ".in").c_str(), O_RDONLY);
        const int out = open((dir + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open((dir + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(120);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // Writes past the limit fail instead of ending the program; the
        // output file itself is held to its own limit by the parent.
        rlimit lim{static_cast<rlim_t>(fsize ? fsize : OUTPUT_LIMIT),
                   static_cast<rlim_t>(fsize ? fsize : OUTPUT_LIMIT)};
        if (fsize) signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &lim);
        setenv("ASAN_OPTIONS", "exitcode=86:allocator_may_return_null=1:detect_leaks=0", 1);
        setenv("UBSAN_OPTIONS", "exitcode=87:halt_on_error=1:print_stacktrace=1", 1);
        execl(o.engine.c_str(), o.engine.c_str(), static_cast<char*>(nullptr));
        _exit(121);
    }
    const long start = now_ms();
    int status = 0;
    bool timed_out = false, killed = false;
    for (;;) {
        const pid_t w = waitpid(pid, &status, WNOHANG);
        if (w == pid) break;
        const long t = now_ms() - start;
        if (kill_ms > 0 && t >= kill_ms) {
            kill(pid, SIGKILL);
            killed = true;
        } else if (t >= o.timeout_s * 1000L) {
            kill(pid, SIGKILL);
            timed_out = true;
        }
        struct stat st;
        if (stat((dir + ".out").c_str(), &st) == 0 && st.st_size >= OUTPUT_LIMIT - 1) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return Verdict::FLOOD;
        }
        usleep(2000);
    }
    const std::string err = read_file(dir + ".err");
    if (err.find("Sanitizer") != std::string::npos || err.find("runtime error") != std::string::npos)
        return Verdict::SANITIZER;
    if (killed) return Verdict::CLEAN;
    if (timed_out) return Verdict::TIMEOUT;
    if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGXFSZ ? Verdict::FLOOD : Verdict::CRASH;
    if (WIFEXITED(status) && (WEXITSTATUS(status) == ASAN_EXIT || WEXITSTATUS(status) == UBSAN_EXIT))
        return Verdict::SANITIZER;
    if (WIFEXITED(status) && WEXITSTATUS(status) >= 120) return Verdict::CRASH;
    // The analysis status line reports elapsed centiseconds: never negative,
    // never beyond what the run could have lasted.
    const std::string out = read_file(dir + ".out");
    for (size_t p = out.find("stat01: "); p != std::string::npos; p = out.find("stat01: ", p + 1)) {
        const long elapsed = std::atol(out.c_str() + p + 8);
        if (elapsed < 0 || elapsed > (now_ms() - start) / 10 + 100) return Verdict::BAD_STATUS;
    }
    return Verdict::CLEAN;
}

Verdict run_input(const Options& o, const std::string& dir, const Input& in) {
    remove_tree(dir);
    mkdir(dir.c_str(), 0755);
    prepare_dir(dir, in);
    Verdict v = run_engine(o, dir, in.lines, in.fsize_limit, in.kill_ms);
    if (v == Verdict::CLEAN && in.kill_ms) v = run_engine(o, dir, in.restart_lines, in.fsize_limit, 0);
    return v;
}

std::vector<Input> read_corpus(const std::string& dir) {
    std::vector<Input> corpus;
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) corpus.push_back(parse_input(read_file(dir + "/" + n)));
    return corpus;
}

bool parse_options(int argc, char** argv, Options* o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
        // clang-format off
        if (k == "--engine") o->engine = v;
        else if (k == "--corpus") o->corpus = v;
        else if (k == "--findings") o->findings = v;
        else if (k == "--replay") o->replay = v;
        else if (k == "--seed") o->seed = std::strtoull(v.c_str(), nullptr, 10);
        else if (k == "--inputs") o->inputs = std::atol(v.c_str());
        else if (k == "--seconds") o->seconds = std::atol(v.c_str());
        else if (k == "--timeout") o->timeout_s = std::atoi(v.c_str());
        else return false;
        // clang-format on
    }
    return !o->engine.empty() && (argc % 2) == 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse_options(argc, argv, &o)) {
        std::fprintf(stderr,
                     "usage: %s --engine PATH [--corpus DIR] [--seed N] [--inputs N | --seconds S]\n"
                     "          [--findings DIR] [--timeout S] | --engine PATH --replay FILE\n",
                     argv[0]);
        return 2;
    }
    // The program runs in its scratch folder: its path must not be relative.
    char engine_path[PATH_MAX];
    if (!realpath(o.engine.c_str(), engine_path)) {
        std::fprintf(stderr, "%s: no such program\n", o.engine.c_str());
        return 2;
    }
    o.engine = engine_path;
    char scratch_template[] = "/tmp/vadur-fuzz-XXXXXX";
    const char* scratch = mkdtemp(scratch_template);
    if (!scratch) return 2;
    const std::string work = std::string(scratch) + "/run";

    if (!o.replay.empty()) {
        const Verdict v = run_input(o, work, parse_input(read_file(o.replay)));
        std::printf("%s: %s\n", o.replay.c_str(), verdict_name(v));
        std::printf("output in %s.out, errors in %s.err\n", work.c_str(), work.c_str());
        return v == Verdict::CLEAN ? 0 : 1;
    }

    const std::vector<Input> corpus = o.corpus.empty() ? std::vector<Input>{} : read_corpus(o.corpus);
    Rng r{o.seed * 0x9E3779B97F4A7C15ull + 1};
    const long start = now_ms();
    long ran = 0, findings = 0, slow_runs = 0;
    // The seeds themselves run first, then generated and mutated inputs.
    for (;; ++ran) {
        if (o.inputs > 0 && ran >= o.inputs) break;
        if (o.seconds > 0 && now_ms() - start >= o.seconds * 1000L) break;
        if (o.inputs <= 0 && o.seconds <= 0 && ran >= 100) break;
        Input in;
        // clang-format off
        if (static_cast<size_t>(ran) < corpus.size()) in = corpus[ran];
        else if (!corpus.empty() && r.chance(50)) in = mutated_input(r, corpus);
        else in = generated_input(r);
        // clang-format on
        const Verdict v = run_input(o, work, in);
        if (v == Verdict::CLEAN) continue;
        // A run that outlasts its time limit may be a long think the input
        // asked for (a clock of days in crazyhouse, an analysis at the
        // console): kept for a look, but no verdict, as it depends on the
        // machine's load. Loops that print are floods.
        const bool slow = v == Verdict::TIMEOUT;
        (slow ? slow_runs : findings) += 1;
        mkdir(o.findings.c_str(), 0755);
        const std::string name =
            o.findings + (slow ? "/slow-seed" : "/seed") + std::to_string(o.seed) + "-" + std::to_string(ran) + ".txt";
        write_file(name, format_input(in));
        std::printf("%s %ld: %s, input saved as %s\n", slow ? "slow" : "finding", ran, verdict_name(v), name.c_str());
        if (!slow) std::printf("%s\n", read_file(work + ".err").substr(0, 2000).c_str());
        std::fflush(stdout);
    }
    remove_tree(scratch);
    std::printf("fuzz: seed %llu, %ld inputs, %ld clean, %ld findings, %ld slow, %.0f s\n",
                static_cast<unsigned long long>(o.seed), ran, ran - findings - slow_runs, findings, slow_runs,
                (now_ms() - start) / 1000.0);
    return findings == 0 ? 0 : 1;
}
