// The built program as a live partner in a conversation: lines are sent one
// at a time and its output read line by line, with a time limit.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct EngineProcess {
    pid_t pid = -1;
    int to_engine = -1;
    int from_engine = -1;
    std::string pending;  // output read but not yet returned as a line
};

// Starts `program` with `dir` as its working directory.
bool start_engine(EngineProcess* e, const std::string& program, const std::string& dir);
// The same with arguments after the program's name.
bool start_engine(EngineProcess* e, const std::string& program, const std::vector<std::string>& args,
                  const std::string& dir);
void send_line(EngineProcess* e, const std::string& line);
// The next output line without its line end; false when none came within
// `timeout_ms` or the program closed its output.
bool read_engine_line(EngineProcess* e, std::string* line, int timeout_ms);
// Closes the program's input and returns its wait status (killing it when it
// has not ended within `timeout_ms`).
int stop_engine(EngineProcess* e, int timeout_ms);
