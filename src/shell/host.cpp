#include "shell/host.h"

#include <cstdio>

#include "bughouse/partner.h"
#include "search/proof.h"
#include "search/search.h"
#include "search/think.h"
#include "search/timeman.h"
#include "shell/config.h"
#include "shell/game.h"
#include "shell/poll.h"

const SearchHost shell_host{input_pending, read_wall_clock, processor_ms};
const SearchHost diagnostics_host{interface_input_pending, read_wall_clock, processor_ms};

SearchRequest shell_request() {
    return SearchRequest{xboard_mode,
                         post_mode,
                         pondering,
                         analyzing,
                         depth_limit,
                         book_ply,
                         go_fast,
                         partner_dead,
                         sit_refused,
                         own_sit,
                         game_result,
                         SearchSwitches{futility_enabled, drop_reduction_enabled, drop_pruning_enabled}};
}

Move apply_outcome(const SearchOutcome& outcome) {
    game_result = outcome.game_result;
    if (outcome.partner_sit) partner_sit = 1;
    own_sit = outcome.own_sit;
    if (outcome.root_black >= 0) root_black = outcome.root_black;
    return outcome.move;
}

Move shell_think(const SearchHost& host) { return apply_outcome(think(shell_request(), host)); }

void run_prove_command() {
    std::printf("\nMax time to search (s): ");
    search_start = read_wall_clock();
    char line[INPUT_LINE_MAX + 1];
    read_input_line(line);
    proof_time_limit = leading_number(line) * 100;
    std::printf("\n");
    apply_outcome(prove_position(shell_request(), diagnostics_host));
}
