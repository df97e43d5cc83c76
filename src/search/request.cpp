#include "search/request.h"

#include <cstdarg>
#include <cstdio>

#include "board/position.h"

namespace {

int32_t no_input() { return 0; }
long no_processor_clock() { return 0; }

// Longer than any line the searches print: a principal variation is cut at
// 255 characters.
constexpr int PRINT_BUFFER_SIZE = 1024;

}  // namespace

void write_to_stdout(const char* text) { std::fputs(text, stdout); }
void write_nowhere(const char*) {}

const SearchHost quiet_host{no_input, read_wall_clock, no_processor_clock, write_to_stdout};
const SearchHost silent_host{no_input, read_wall_clock, no_processor_clock, write_nowhere};

SearchRequest search_request{};
SearchHost search_host = quiet_host;
SearchOutcome search_outcome{zero_move, 0, 0, -1, SIT_NONE, 0, 0, 0};

void begin_search(const SearchRequest& request, const SearchHost& host) {
    search_request = request;
    search_host = host;
    search_outcome = SearchOutcome{zero_move, request.game_result, 0, -1, request.own_sit, request.time_bank, 0, 0};
}

void search_print(const char* format, ...) {
    char text[PRINT_BUFFER_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    search_host.write(text);
}
