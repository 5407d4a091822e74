/*
 * Runs a program through a QProcess that the constructor sets up and starts, blocking until the
 * start succeeds or fails. No event loop is needed: the waiting calls let QProcess take in the
 * child's exit and output, and the answers come from its state. A failed start counts as ended.
 */
#include "ChildProgram.h"

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

ChildProgram::ChildProgram(const QString &path, const QStringList &arguments,
                           const ChildProgramOptions &options)
{
    m_process.setProgram(path);
    m_process.setArguments(arguments);
    m_process.setProcessEnvironment(options.environment);
    if (!options.workingDirectory.isEmpty())
        m_process.setWorkingDirectory(options.workingDirectory);
    m_process.setProcessChannelMode(options.captureStandardError ? QProcess::ForwardedOutputChannel
                                                                 : QProcess::ForwardedChannels);
    // Taken before the fork, so the child can tell this parent from a process that adopts orphans.
    const pid_t parent = getpid();
    // Runs in the child between fork and exec. If the test died before the
    // request took hold, the child is already an orphan and ends at once.
    m_process.setChildProcessModifier([parent, inChild = options.inChild] {
        // The request must come first: a later death sends the signal, an earlier one shows in
        // getppid().
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
            _exit(127);
        if (inChild)
            inChild();
    });
    m_process.start();
    m_started = m_process.waitForStarted(10'000);
    // Kept because QProcess reports 0 once the program has ended.
    m_pid = m_started ? static_cast<long>(m_process.processId()) : 0;
}

ChildProgram::~ChildProgram()
{
    if (!m_started || exited())
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10'000)) {
        m_process.kill();
        m_process.waitForFinished(10'000);
    }
}

bool ChildProgram::exited()
{
    return waitForExit(std::chrono::milliseconds(0));
}

bool ChildProgram::waitForExit(std::chrono::milliseconds timeout)
{
    if (!m_started)
        return true;
    if (m_process.state() == QProcess::NotRunning)
        return true;
    // A timeout of 0 still notices an exit that has already happened.
    m_process.waitForFinished(static_cast<int>(timeout.count()));
    return m_process.state() == QProcess::NotRunning;
}

bool ChildProgram::exitedNormally() const
{
    return m_process.state() == QProcess::NotRunning &&
           m_process.exitStatus() == QProcess::NormalExit;
}

int ChildProgram::exitCode() const
{
    return m_process.exitCode();
}

QString ChildProgram::standardError()
{
    if (m_process.state() != QProcess::NotRunning)
        m_process.waitForReadyRead(100);
    // Reading empties QProcess's buffer, so the pieces are gathered for repeated calls.
    m_standardError += QString::fromLocal8Bit(m_process.readAllStandardError());
    return m_standardError;
}
