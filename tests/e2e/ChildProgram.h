#pragma once

// A program a test starts and that never outlives the test: the kernel ends it
// when the test's process dies for any reason (a CTest timeout included), and
// the destructor ends it when the test is done with it.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

struct ChildProgramOptions
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Empty: the test's own.
    QString workingDirectory;
    // Keeps what the program writes to standard error for standardError();
    // otherwise it goes to the test's.
    bool captureStandardError = false;
    // Runs in the child between fork and exec (async-signal-safe calls only): limits or an
    // identity of the child's own.
    std::function<void()> inChild;
};

class ChildProgram
{
public:
    explicit ChildProgram(const QString &path, const QStringList &arguments = {},
                          const ChildProgramOptions &options = ChildProgramOptions());
    // Asks the program to end (SIGTERM), then kills it if it has not gone.
    ~ChildProgram();
    ChildProgram(const ChildProgram &) = delete;
    ChildProgram &operator=(const ChildProgram &) = delete;

    bool started() const { return m_started; }
    long pid() const { return m_pid; }
    // Whether the program has ended, without waiting.
    bool exited();
    // Waits up to timeout for the program to end; true if it has.
    bool waitForExit(std::chrono::milliseconds timeout);
    // Once it has ended: whether by exit() (not by a signal) and with what code.
    bool exitedNormally() const;
    int exitCode() const;
    // What it has written to standard error so far, when captured; waits a
    // little for more while it runs.
    QString standardError();

private:
    QProcess m_process;
    QString m_standardError;
    bool m_started = false;
    long m_pid = 0;
};
