// Which folder of src/ may include which: the shell on top, then the
// diagnostics, the searches, evaluation and books, bughouse, and the board at
// the bottom. Every include in src/ is checked against the table.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Layer {
    const char* folder;
    const char* may_include;  // folders besides itself, blank-separated
};

const Layer layers[] = {
    {"board", ""},
    {"eval", "board"},
    {"book", "board"},
    {"bughouse", "board"},
    {"search", "eval book board"},
    {"diag", "search eval book board"},
    {"shell", "diag search eval book bughouse board"},
};

const Layer* layer_of(const std::string& folder) {
    for (const Layer& l : layers)
        if (folder == l.folder) return &l;
    return nullptr;
}

bool may_include(const std::string& from, const std::string& to) {
    if (from == to) return true;
    const Layer* l = layer_of(from);
    if (!l) return false;
    std::istringstream words(l->may_include);
    for (std::string w; words >> w;)
        if (w == to) return true;
    return false;
}

// The project includes of one file's text that its folder may not make, as
// "<folder>/<file>"; includes without a folder are not the project's.
std::vector<std::string> forbidden_includes(const std::string& folder, const std::string& text) {
    std::vector<std::string> bad;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, 10, "#include \"") != 0) continue;
        const size_t open = start + 10;
        const size_t close = line.find('"', open);
        const std::string path = line.substr(open, close - open);
        const size_t slash = path.find('/');
        if (close == std::string::npos || slash == std::string::npos) continue;
        if (!may_include(folder, path.substr(0, slash))) bad.push_back(path);
    }
    return bad;
}

struct CheckCase {
    const char* name;
    const char* folder;
    const char* text;
    const char* forbidden;  // blank-joined, "" for none
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

const CheckCase check_cases[] = {
    {"own_folder", "board", "#include \"board/position.h\"\n", ""},
    {"downwards", "search", "#include \"eval/evaluate.h\"\n#include \"book/learn.h\"\n", ""},
    {"upwards", "board", "#include \"shell/game.h\"\n", "shell/game.h"},
    {"sideways", "book", "#include \"bughouse/partner.h\"\n", "bughouse/partner.h"},
    {"indented_and_mixed", "eval", "  #include <cstdio>\n#include \"board/x.h\"\n #include \"search/tt.h\"\n",
     "search/tt.h"},
    {"unknown_folder", "tools", "#include \"board/position.h\"\n", "board/position.h"},
    {"system_and_local", "board", "#include <gdbm.h>\n#include \"local.h\"\n", ""},
};

class LayeringCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(LayeringCheck, FindsTheForbiddenIncludes) {
    const CheckCase& c = GetParam();
    std::string joined;
    for (const std::string& b : forbidden_includes(c.folder, c.text)) joined += (joined.empty() ? "" : " ") + b;
    EXPECT_EQ(joined, c.forbidden);
}

INSTANTIATE_TEST_SUITE_P(Includes, LayeringCheck, ::testing::ValuesIn(check_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Layering, EveryIncludeInTheSourcesKeepsItsLayer) {
    namespace fs = std::filesystem;
    const fs::path src = fs::path(VADUR_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(src)) << src;
    std::set<std::string> folders_seen;
    for (const fs::directory_entry& dir : fs::directory_iterator(src)) {
        if (!dir.is_directory()) continue;
        const std::string folder = dir.path().filename().string();
        folders_seen.insert(folder);
        EXPECT_NE(layer_of(folder), nullptr) << "src/" << folder << " has no row in the layer table";
        for (const fs::directory_entry& file : fs::recursive_directory_iterator(dir.path())) {
            if (!file.is_regular_file()) continue;
            std::ifstream in(file.path());
            std::stringstream text;
            text << in.rdbuf();
            for (const std::string& bad : forbidden_includes(folder, text.str()))
                ADD_FAILURE() << fs::relative(file.path(), src).string() << " includes " << bad;
        }
    }
    EXPECT_EQ(folders_seen.size(), std::size(layers));
}

}  // namespace
