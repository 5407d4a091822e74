#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// A program started for a benchmark, with the benchmark's environment; its
// standard output can be read through a pipe. It is ended (SIGTERM) and
// waited for when it goes, unless it has ended already.
class Process
{
public:
    // Throws std::runtime_error when the program cannot be started.
    Process(const std::string &path, const std::vector<std::string> &arguments,
            bool readOutput = false);
    ~Process();
    Process(const Process &) = delete;
    Process &operator=(const Process &) = delete;

    // Everything the program writes until it closes its output or ends.
    std::string readAll();
    // Waits for the program to end; true when it ended with status 0.
    bool succeeded();
    // Ends the program now and waits for it.
    void end();

private:
    pid_t m_pid = -1;
    int m_output = -1;
    bool m_waited = false;
    int m_status = 0;
};
