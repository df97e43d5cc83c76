#include "search/request.h"

#include "board/position.h"

namespace {

int32_t no_input() { return 0; }
long no_processor_clock() { return 0; }

}  // namespace

const SearchHost quiet_host{no_input, read_wall_clock, no_processor_clock};

SearchRequest search_request{};
SearchHost search_host = quiet_host;
SearchOutcome search_outcome{zero_move, 0, 0, -1, SIT_NONE, 0};

void begin_search(const SearchRequest& request, const SearchHost& host) {
    search_request = request;
    search_host = host;
    search_outcome = SearchOutcome{zero_move, request.game_result, 0, -1, request.own_sit, request.time_bank};
}
