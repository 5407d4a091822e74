/*
 * Runs a child program, optionally capturing its standard output through a pipe, and collects its
 * exit status. Callers that capture output call readAll() before succeeded(), since a child facing
 * a full pipe would never exit. m_waited records that the child was collected, so it is not
 * signalled or waited for again.
 */
#include "Process.h"

#include <csignal>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

Process::Process(const std::string &path, const std::vector<std::string> &arguments,
                 bool readOutput)
{
    int out[2] = {-1, -1};
    if (readOutput && pipe(out) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (readOutput) {
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
    }
    std::vector<char *> argv{const_cast<char *>(path.c_str())};
    for (const std::string &a : arguments)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (readOutput) {
        // While the parent held this write end open, readAll() would never see the end of the
        // output.
        close(out[1]);
        m_output = out[0];
    }
    if (spawned != 0) {
        // The destructor does not run when the constructor throws, so the pipe is closed here.
        if (m_output >= 0)
            close(m_output);
        throw std::runtime_error("cannot start " + path);
    }
}

Process::~Process()
{
    end();
    if (m_output >= 0)
        close(m_output);
}

std::string Process::readAll()
{
    std::string text;
    char buffer[256];
    ssize_t n;
    while (m_output >= 0 && (n = read(m_output, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

bool Process::succeeded()
{
    if (!m_waited) {
        waitpid(m_pid, &m_status, 0);
        m_waited = true;
    }
    // A child ended by a signal counts as failed.
    return WIFEXITED(m_status) && WEXITSTATUS(m_status) == 0;
}

void Process::end()
{
    if (m_waited || m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, &m_status, 0);
    m_waited = true;
}
