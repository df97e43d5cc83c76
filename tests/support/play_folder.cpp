#include "support/play_folder.h"

#include <filesystem>
#include <string>

void copy_play_folder(const TempDir& dir, bool with_text_books) {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(VADUR_PLAY_DIR)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name.ends_with(".lrn")) continue;
        if (!with_text_books && name.ends_with(".opn")) continue;
        fs::copy_file(entry.path(), dir.file(name));
    }
}
