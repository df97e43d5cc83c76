#include "support/engine_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

long now_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

}  // namespace

bool start_engine(EngineProcess* e, const std::string& program, const std::string& dir) {
    return start_engine(e, program, {}, dir);
}

bool start_engine(EngineProcess* e, const std::string& program, const std::vector<std::string>& args,
                  const std::string& dir) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) return false;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(to_child[0], 0);
        dup2(from_child[1], 1);
        close(to_child[1]);
        close(from_child[0]);
        if (chdir(dir.c_str()) != 0) _exit(127);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    signal(SIGPIPE, SIG_IGN);
    e->pid = pid;
    e->to_engine = to_child[1];
    e->from_engine = from_child[0];
    e->pending.clear();
    return pid > 0;
}

void send_line(EngineProcess* e, const std::string& line) {
    const std::string text = line + "\n";
    size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = write(e->to_engine, text.data() + sent, text.size() - sent);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

bool read_engine_line(EngineProcess* e, std::string* line, int timeout_ms) {
    const long deadline = now_ms() + timeout_ms;
    for (;;) {
        const size_t end = e->pending.find('\n');
        if (end != std::string::npos) {
            *line = e->pending.substr(0, end);
            e->pending.erase(0, end + 1);
            return true;
        }
        const long left = deadline - now_ms();
        if (left <= 0) return false;
        pollfd fd = {e->from_engine, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left)) <= 0) continue;
        char buf[4096];
        const ssize_t n = read(e->from_engine, buf, sizeof buf);
        if (n <= 0) return false;
        e->pending.append(buf, static_cast<size_t>(n));
    }
}

int stop_engine(EngineProcess* e, int timeout_ms) {
    close(e->to_engine);
    int status = 0;
    const long deadline = now_ms() + timeout_ms;
    while (waitpid(e->pid, &status, WNOHANG) == 0) {
        if (now_ms() > deadline) {
            kill(e->pid, SIGKILL);
            waitpid(e->pid, &status, 0);
            break;
        }
        // Keep draining so that a full pipe never holds the program up.
        char buf[4096];
        pollfd fd = {e->from_engine, POLLIN, 0};
        if (poll(&fd, 1, 10) > 0 && read(e->from_engine, buf, sizeof buf) <= 0) usleep(1000);
    }
    close(e->from_engine);
    return status;
}
