#include "shell/poll.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>

#include "board/position.h"
#include "board/rules.h"
#include "search/search.h"
#include "search/think.h"
#include "search/timeman.h"
#include "shell/game.h"

int32_t pushed_input = -1;
int32_t poll_initialised = 0;
int32_t input_handle = STDIN_FILENO;
int32_t input_is_console = 0;

namespace {

// A terminal reports input only once its line is complete, so one test
// serves terminals, pipes and files (which always read as ready).
bool kernel_holds_input() {
    pollfd p{input_handle, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return false;
    return (p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

int32_t decide(int c) {
    if (c == '?') return 1;
    if (c == '.') {
        std::getc(stdin);  // the newline
        std::printf("stat01: %ld %ld %d 0 0\n", static_cast<long>(elapsed_cs()), static_cast<long>(main_searcher.nodes),
                    main_searcher.iteration_depth);
        return 0;
    }
    if (c != EOF) pushed_input = c;  // the end of input cannot be given back
    if (modes.pondering) return 1;
    // There the engine finishes its own move before reading, so that partner
    // talk does not cut its thinking short.
    if (rules().reads_input_after_move) return 0;
    return 1;
}

}  // namespace

bool input_waiting() { return pushed_input >= 0 || kernel_holds_input(); }

int32_t input_pending() {
    if (!poll_initialised) {
        poll_initialised = 1;
        input_handle = STDIN_FILENO;
        input_is_console = isatty(input_handle) ? 1 : 0;
    }
    // A character given back by an earlier poll is decided on again.
    if (!input_waiting()) return 0;
    const int c = read_input_char();
    // A pipe or file that has ended reads as ready at every poll. Under an
    // interface that means it has gone; at the terminal a script that has
    // run out must not cut the think short.
    if (c == EOF && !modes.xboard_mode) return 0;
    return decide(c);
}

int32_t interface_input_pending() {
    // The lines after them in a script wait their turn, and are not dropped.
    if (!modes.xboard_mode) return 0;
    return input_pending();
}

int read_input_char() {
    if (pushed_input < 0) return std::getchar();
    const int c = pushed_input;
    pushed_input = -1;
    return c;
}
