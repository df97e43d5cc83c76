#include "shell/config.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "eval/evaluate.h"
#include "eval/params.h"
#include "search/proof.h"
#include "search/proof_pool.h"
#include "search/tt.h"
#include "shell/game.h"

int32_t drop_reduction_enabled = 1;
int32_t drop_pruning_enabled = 0;
int32_t book_learning_enabled = 0;
int32_t futility_enabled = 1;

namespace {

constexpr int32_t DEFAULT_TT_SIZE = 300000;
constexpr int32_t DEFAULT_ECACHE_SIZE = 200000;
constexpr int32_t DEFAULT_PROOF_NODES = 200000;

// The line the values are read from. When the file ends early it keeps the
// last line read, which then serves every later value.
char value_line[INPUT_LINE_MAX + 1] = "";

// Moves value_line on to the next line that is not a comment.
void next_value_line(std::FILE* file) {
    char line[INPUT_LINE_MAX + 1];
    while (read_file_line(file, line, INPUT_LINE_MAX)) {
        std::snprintf(value_line, sizeof value_line, "%s", line);
        if (value_line[0] != '#') return;
    }
}

// Reads a "%d" number at *text and moves past it; false when none is there.
// Numbers beyond the 32-bit range are pinned to its ends.
bool scan_int(const char** text, int32_t* value) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(*text, &end, 10);
    if (end == *text) return false;
    *text = end;
    if (v > INT32_MAX)
        *value = INT32_MAX;
    else if (v < INT32_MIN)
        *value = INT32_MIN;
    else
        *value = static_cast<int32_t>(v);
    return true;
}

void read_int_value(std::FILE* file, int32_t* variable) {
    next_value_line(file);
    const char* text = value_line;
    scan_int(&text, variable);
}

void read_float_value(std::FILE* file, float* variable) {
    next_value_line(file);
    char* end = nullptr;
    const float v = std::strtof(value_line, &end);
    if (end != value_line) *variable = v;
}

// Fills entries first..first+count-1 from the numbers of one line; the row
// stops at the first number that cannot be read.
void read_row(std::FILE* file, int32_t* entries, int count) {
    next_value_line(file);
    const char* text = value_line;
    for (int i = 0; i < count; ++i)
        if (!scan_int(&text, &entries[i])) return;
}

void use_built_in_values() {
    ecache.size = DEFAULT_ECACHE_SIZE;
    pn_sizing.node_limit = DEFAULT_PROOF_NODES;
    tt.size = DEFAULT_TT_SIZE;
    eval_params.zh_hand_scaling = 1;
    eval_params.scale = 1.0f;
    drop_reduction_enabled = 1;
    drop_pruning_enabled = 0;
    book_learning_enabled = 0;
    futility_enabled = 1;
    eval_params.config_read = 0;
}

void read_values(std::FILE* file) {
    eval_params.config_read = 1;
    // With a file present the single values have no defaults.
    tt.size = ecache.size = pn_sizing.node_limit = 0;
    eval_params.scale = 0.0f;
    eval_params.zh_hand_scaling = drop_reduction_enabled = drop_pruning_enabled = 0;
    book_learning_enabled = futility_enabled = 0;
    value_line[0] = '\0';

    read_int_value(file, &tt.size);
    read_int_value(file, &ecache.size);
    read_int_value(file, &pn_sizing.node_limit);
    read_float_value(file, &eval_params.scale);
    read_int_value(file, &eval_params.zh_hand_scaling);
    read_int_value(file, &drop_reduction_enabled);
    read_int_value(file, &drop_pruning_enabled);
    read_int_value(file, &book_learning_enabled);
    read_int_value(file, &futility_enabled);
    for (TropismTable* table : {&eval_params.tropism_pawn, &eval_params.tropism_bishop, &eval_params.tropism_knight,
                                &eval_params.tropism_rook, &eval_params.tropism_queen})
        read_row(file, &(*table)[1], 7);
    for (auto& row : eval_params.king_danger) read_row(file, row.data(), KING_DANGER_COLUMNS);
}

// An empty or negative table would leave no slot for any key: such a size
// (an unreadable or mistyped line) falls back to the built-in one.
void repair_sizes() {
    if (tt.size <= 0) tt.size = DEFAULT_TT_SIZE;
    if (ecache.size <= 0) ecache.size = DEFAULT_ECACHE_SIZE;
}

void allocate_tables() {
    const int32_t entries = tt.size;
    if (!tt_allocate(entries)) {
        std::printf("Not enough memory for 3*%d hash entries.\n", entries);
        std::exit(1);
    }
    std::printf("Allocated 2*%d hash entries, totalling %lu bytes.\n", tt.size,
                static_cast<unsigned long>(tt.size) * 40UL);
    std::printf("Allocated %d quiescenthash entries, totalling %lu bytes.\n", tt.size,
                static_cast<unsigned long>(tt.size) * 20UL);
    const int32_t cache_entries = ecache.size;
    if (!ecache_allocate(cache_entries)) {
        std::printf("Not enough memory for %d eval cache entries.\n", cache_entries);
        std::exit(1);
    }
    std::printf("Allocated %lu eval cache entries, totalling %lu bytes.\n", static_cast<unsigned long>(ecache.size),
                static_cast<unsigned long>(ecache.size) * 8UL);
}

// Bytes a slot costs: the three tables' entries, and a cache entry.
constexpr int64_t TABLE_SLOT_BYTES = 3 * sizeof(TTEntry);
constexpr int64_t CACHE_ENTRY_BYTES = sizeof(ECacheEntry);
constexpr int64_t TABLES_MAX_MB = 1024;

}  // namespace

void size_tables_for_budget(int32_t megabytes) {
    int64_t share = int64_t{megabytes} / 2;
    if (share > TABLES_MAX_MB) share = TABLES_MAX_MB;
    const int64_t bytes = share * 1048576;
    const auto slots = static_cast<int32_t>(bytes / 8 * 7 / TABLE_SLOT_BYTES);
    const auto cache_entries = static_cast<int32_t>(bytes / 8 / CACHE_ENTRY_BYTES);
    if (slots <= 0 || cache_entries <= 0 || (slots == tt.size && cache_entries == ecache.size)) return;
    const int32_t old_slots = tt.size, old_cache = ecache.size;
    if (tt_allocate(slots) && ecache_allocate(cache_entries)) return;
    // The old sizes fitted before; they are asked for again.
    if (old_slots > 0) tt_allocate(old_slots);
    if (old_cache > 0) ecache_allocate(old_cache);
}

void load_configuration() {
    reset_eval_params();
    std::FILE* file = std::fopen("vadur.rc", "r");
    if (!file) {
        std::printf("No configuration file!\n");
        use_built_in_values();
    } else {
        read_values(file);
        std::fclose(file);
    }
    repair_sizes();
    build_tropism_maps();
}

void read_configuration() {
    load_configuration();
    allocate_tables();
}
