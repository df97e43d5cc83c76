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
#include "shell/sit.h"

const SearchHost shell_host{input_pending, read_wall_clock, processor_ms, write_to_stdout};
const SearchHost diagnostics_host{interface_input_pending, read_wall_clock, processor_ms, write_to_stdout};

SearchRequest shell_request() {
    return SearchRequest{
        .xboard_mode = modes.xboard_mode,
        .post_mode = modes.post_mode,
        .pondering = modes.pondering,
        .analyzing = modes.analyzing,
        .depth_limit = limits.depth_limit,
        .book_ply = book_ply,
        .go_fast = go_fast,
        .partner_dead = partner_dead,
        .sit_refused = sit_refused || !sit_could_hold(),
        .own_sit = own_sit,
        .game_result = game_result,
        .switches = SearchSwitches{futility_enabled, drop_reduction_enabled, drop_pruning_enabled},
        .search_mode = modes.search_mode,
        .clock = limits.clock,
        .time_bank = limits.time_bank,
        .think_time_cap = limits.think_time_cap,
        .memory_budget_mb = limits.memory_budget_mb,
        .threads = limits.threads,
    };
}

Move apply_outcome(const SearchOutcome& outcome) {
    game_record.think_mate_in = outcome.mate_in;
    if (outcome.resigned) game_closed = 1;
    game_result = outcome.game_result;
    if (outcome.partner_sit) partner_sit = 1;
    own_sit = outcome.own_sit;
    limits.time_bank = outcome.time_bank;
    if (outcome.root_black >= 0) root_black = outcome.root_black;
    return outcome.move;
}

Move shell_think(const SearchHost& host) { return apply_outcome(think(game_record.pos, shell_request(), host)); }

void run_prove_command() {
    std::printf("\nMax time to search (s): ");
    search_start = read_wall_clock();
    char line[INPUT_LINE_MAX + 1];
    read_input_line(line);
    SearchRequest request = shell_request();
    request.proof_time_limit = leading_number(line) * 100;
    std::printf("\n");
    apply_outcome(prove_position(game_record.pos, request, diagnostics_host));
}
