#include "support/processes.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

bool run_at_once(int count, bool (*work)(int index)) {
    int gate[2];
    if (pipe(gate) != 0) return false;
    std::fflush(stdout);
    int started = 0;
    for (; started < count; ++started) {
        const pid_t pid = fork();
        if (pid < 0) break;
        if (pid == 0) {
            close(gate[1]);
            char c;
            // The parent's closing of the pipe is the starting signal.
            while (read(gate[0], &c, 1) > 0) {
            }
            if (!std::freopen("/dev/null", "w", stdout)) _exit(2);
            const bool ok = work(started);
            std::fflush(stdout);
            _exit(ok ? 0 : 1);
        }
    }
    close(gate[0]);
    close(gate[1]);
    bool all_ok = started == count;
    for (int i = 0; i < started; ++i) {
        int status = 0;
        if (wait(&status) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) all_ok = false;
    }
    return all_ok;
}
