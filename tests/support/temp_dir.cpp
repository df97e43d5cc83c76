#include "support/temp_dir.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/engine_process.h"

TempDir::TempDir() {
    char tmpl[] = "/tmp/vadur-test-XXXXXX";
    const char* made = mkdtemp(tmpl);
    path_ = made ? made : "/tmp";
}

TempDir::~TempDir() {
    std::error_code ec;
    if (path_ != "/tmp") std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& body) const {
    std::ofstream out(file(name), std::ios::binary);
    out << body;
}

bool TempDir::exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

std::string TempDir::read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

ScopedChdir::ScopedChdir(const std::string& dir) {
    char buf[4096];
    if (getcwd(buf, sizeof buf)) old_ = buf;
    if (chdir(dir.c_str()) != 0) std::abort();
}

ScopedChdir::~ScopedChdir() {
    if (!old_.empty() && chdir(old_.c_str()) != 0) std::abort();
}

std::string run_program(const std::string& program, const std::string& dir, const std::string& input, int* status) {
    EngineProcess child;
    if (!start_engine(&child, program, dir)) return "";
    const int to_engine = child.to_engine;
    const int from_engine = child.from_engine;
    // Feed the input and drain the output together so neither pipe fills up.
    size_t sent = 0;
    std::string output;
    bool input_open = true;
    if (input.empty()) {
        close(to_engine);
        input_open = false;
    }
    for (;;) {
        pollfd fds[2] = {{from_engine, POLLIN, 0}, {input_open ? to_engine : -1, POLLOUT, 0}};
        if (::poll(fds, 2, -1) < 0) break;
        if (fds[0].revents) {
            char buf[65536];
            const ssize_t n = read(from_engine, buf, sizeof buf);
            if (n <= 0) break;
            output.append(buf, static_cast<size_t>(n));
        }
        if (input_open && fds[1].revents) {
            const ssize_t n = write(to_engine, input.data() + sent, input.size() - sent);
            if (n > 0) sent += static_cast<size_t>(n);
            if (n <= 0 || sent == input.size()) {
                close(to_engine);
                input_open = false;
            }
        }
    }
    close(from_engine);
    if (input_open) close(to_engine);
    waitpid(child.pid, status, 0);
    return output;
}
