// Scripted sessions against the built program over pipes, each in a fresh
// working directory. A session file holds:
//   > text          a line sent to the program
//   < text          an expected output line; consecutive "<" lines must
//                   appear as one block, blocks in the order given
//   ^ text          an expected line that begins with the text (figures that
//                   vary follow it); it joins the "<" lines around it
//   ! text          a line that must not appear anywhere in the output
//   @file NAME      the following lines, up to "@end", are written to NAME
//                   in the working directory before the program starts
//   @exists NAME    NAME must exist in the working directory afterwards
//   # text          a comment
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

// Marks an expected line that only has to begin with the rest of its text.
const std::string PREFIX_MARK = std::string(1, '\x01');

bool line_matches(const std::string& expected, const std::string& got) {
    if (expected.rfind(PREFIX_MARK, 0) == 0) return got.rfind(expected.substr(PREFIX_MARK.size()), 0) == 0;
    return expected == got;
}

struct Session {
    std::string name;
    std::vector<std::pair<std::string, std::string>> files;
    std::string input;
    std::vector<std::vector<std::string>> blocks;
    std::vector<std::string> absent;
    std::vector<std::string> must_exist;
};

// Names the session in test listings instead of dumping its bytes.
void PrintTo(const Session& s, std::ostream* os) { *os << s.name; }

Session read_session(const std::string& path, const std::string& name) {
    Session s;
    s.name = name;
    std::ifstream in(path);
    std::string line;
    bool last_was_expect = false;
    while (std::getline(in, line)) {
        if (line.rfind("@file ", 0) == 0) {
            std::string body, l;
            while (std::getline(in, l) && l != "@end") body += l + "\n";
            s.files.emplace_back(line.substr(6), body);
            last_was_expect = false;
            continue;
        }
        const std::string text = line.size() > 2 ? line.substr(2) : "";
        if (line.rfind(">", 0) == 0) {
            s.input += text + "\n";
        } else if (line.rfind("<", 0) == 0 || line.rfind("^", 0) == 0) {
            if (!last_was_expect) s.blocks.emplace_back();
            s.blocks.back().push_back(line[0] == '^' ? PREFIX_MARK + text : text);
            last_was_expect = true;
            continue;
        } else if (line.rfind("!", 0) == 0) {
            s.absent.push_back(text);
        } else if (line.rfind("@exists ", 0) == 0) {
            s.must_exist.push_back(line.substr(8));
        }
        last_was_expect = false;
    }
    return s;
}

std::vector<Session> all_sessions() {
    std::vector<Session> out;
    DIR* d = opendir(VADUR_SESSIONS_DIR);
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        const std::string f = e->d_name;
        const std::string ext = ".session";
        if (f.size() > ext.size() && f.compare(f.size() - ext.size(), ext.size(), ext) == 0)
            out.push_back(read_session(std::string(VADUR_SESSIONS_DIR) + "/" + f, f.substr(0, f.size() - ext.size())));
    }
    closedir(d);
    std::sort(out.begin(), out.end(), [](const Session& a, const Session& b) { return a.name < b.name; });
    return out;
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) lines.push_back(l);
    return lines;
}

class SessionTest : public ::testing::TestWithParam<Session> {};

TEST_P(SessionTest, OutputMatchesTranscript) {
    const Session& s = GetParam();
    TempDir dir;
    for (const auto& [name, body] : s.files) dir.write(name, body);
    int status = 0;
    const std::string output = run_program(VADUR_BINARY, dir.path(), s.input, &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

    const std::vector<std::string> lines = split_lines(output);
    size_t at = 0;
    for (const auto& block : s.blocks) {
        bool found = false;
        for (size_t i = at; i + block.size() <= lines.size() && !found; ++i) {
            if (std::equal(block.begin(), block.end(), lines.begin() + static_cast<long>(i), line_matches)) {
                found = true;
                at = i + block.size();
            }
        }
        ASSERT_TRUE(found) << "expected block starting \"" << block.front() << "\" after output line " << at
                           << "\n--- output ---\n"
                           << output;
    }
    for (const auto& a : s.absent)
        EXPECT_EQ(std::find(lines.begin(), lines.end(), a), lines.end()) << "unexpected line \"" << a << "\"";
    for (const auto& f : s.must_exist) EXPECT_TRUE(dir.exists(f)) << f;
}

INSTANTIATE_TEST_SUITE_P(Transcripts, SessionTest, ::testing::ValuesIn(all_sessions()), [](const auto& info) {
    std::string n = info.param.name;
    for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

}  // namespace
