// The manual's example sessions, run against the built program in a copy of
// the play folder. In a ```session block of README.md a line that begins
// with a prompt of the engine ("Vadur: ", or one of the questions of
// "book", "test" and "prove") or with "> " (an interface's line) holds what
// is typed after it; every other line is output that must come, in the
// order shown, where "..." stands for any text and a line of just "..."
// for lines left out.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/play_folder.h"
#include "support/temp_dir.h"

namespace {

const char* const PROMPTS[] = {
    "Vadur: ",
    "Name of PGN book:",
    "Size of KeyCache (bytes):",
    "Name of EPD testsuite: ",
    "Time per move (s): ",
    "Max time to search (s): ",
};

struct Example {
    std::string title;  // the README section and the block's number in it
    std::string input;
    std::vector<std::string> expected;
};

void PrintTo(const Example& e, std::ostream* os) { *os << e.title; }

// The typed text of a line that starts with a prompt or "> ".
bool typed_text(const std::string& line, std::string* text) {
    if (line.rfind("> ", 0) == 0) {
        *text = line.substr(2);
        return true;
    }
    for (const char* p : PROMPTS) {
        const std::string prompt(p);
        if (line.rfind(prompt, 0) == 0) {
            *text = line.substr(prompt.size());
            while (!text->empty() && text->front() == ' ') text->erase(0, 1);
            return true;
        }
    }
    return false;
}

std::vector<Example> read_examples() {
    std::ifstream in(VADUR_README);
    std::vector<Example> out;
    std::string line, section;
    int in_section = 0;
    while (std::getline(in, line)) {
        if (line.rfind("#", 0) == 0) {
            section = line.substr(line.find(' ') + 1);
            in_section = 0;
        }
        if (line != "```session") continue;
        Example e;
        e.title = section + " " + std::to_string(++in_section);
        while (std::getline(in, line) && line != "```") {
            std::string text;
            if (typed_text(line, &text))
                e.input += text + "\n";
            else if (line != "...")
                e.expected.push_back(line);
        }
        e.input += "quit\n";
        out.push_back(e);
    }
    return out;
}

// Output lines with the prompts printed in front of them taken off.
std::vector<std::string> output_lines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        for (bool again = true; again;) {
            again = false;
            for (const char* p : PROMPTS) {
                const std::string prompt(p);
                if (line.rfind(prompt, 0) == 0) {
                    line.erase(0, prompt.size());
                    again = true;
                }
            }
        }
        lines.push_back(line);
    }
    return lines;
}

// "..." in a pattern stands for any text.
bool matches(const std::string& pattern, const std::string& line) {
    std::vector<std::string> pieces;
    for (size_t at = 0;;) {
        const size_t dots = pattern.find("...", at);
        pieces.push_back(pattern.substr(at, dots == std::string::npos ? std::string::npos : dots - at));
        if (dots == std::string::npos) break;
        at = dots + 3;
    }
    if (pieces.size() == 1) return pattern == line;
    if (line.rfind(pieces.front(), 0) != 0) return false;
    size_t at = pieces.front().size();
    for (size_t i = 1; i + 1 < pieces.size(); ++i) {
        at = line.find(pieces[i], at);
        if (at == std::string::npos) return false;
        at += pieces[i].size();
    }
    const std::string& last = pieces.back();
    return line.size() >= at + last.size() && line.compare(line.size() - last.size(), last.size(), last) == 0;
}

class ReadmeExample : public ::testing::TestWithParam<Example> {};

TEST_P(ReadmeExample, RunsAsShown) {
    const Example& e = GetParam();
    TempDir dir;
    copy_play_folder(dir);
    int status = 0;
    const std::string out = run_program(VADUR_BINARY, dir.path(), e.input, &status);
    EXPECT_EQ(status, 0);
    const std::vector<std::string> lines = output_lines(out);
    size_t at = 0;
    for (const std::string& want : e.expected) {
        while (at < lines.size() && !matches(want, lines[at])) ++at;
        ASSERT_LT(at, lines.size()) << "missing, in this order: " << want << "\n--- output ---\n" << out;
        ++at;
    }
}

// A README moved or a block marker misspelt would leave nothing to run.
TEST(Readme, IsFoundAndHasExamples) { EXPECT_FALSE(read_examples().empty()); }

INSTANTIATE_TEST_SUITE_P(Sessions, ReadmeExample, ::testing::ValuesIn(read_examples()), [](const auto& info) {
    std::string name;
    for (char c : info.param.title) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

}  // namespace
