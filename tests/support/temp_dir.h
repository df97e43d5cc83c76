// A fresh working directory for one test, removed afterwards, and a way to
// run the built program in it over pipes.
#pragma once

#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& body) const;
    bool exists(const std::string& name) const;
    std::string read(const std::string& name) const;

private:
    std::string path_;
};

// Makes the directory the working directory for its lifetime.
class ScopedChdir {
public:
    explicit ScopedChdir(const std::string& dir);
    ~ScopedChdir();
    ScopedChdir(const ScopedChdir&) = delete;
    ScopedChdir& operator=(const ScopedChdir&) = delete;

private:
    std::string old_;
};

// Runs `program` in `dir` with `input` on its standard input (closed after
// it) and returns everything it wrote to standard output; *status gets the
// wait status.
std::string run_program(const std::string& program, const std::string& dir, const std::string& input, int* status);
