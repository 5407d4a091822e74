#include "toolkit/ToolkitStart.h"

#include <QStringList>
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

namespace {

QString programName()
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error || executable.filename().empty()
               ? QStringLiteral("boxviewer")
               : QString::fromStdString(executable.filename().string());
}

// What Qt said while it opened its display. Qt's message handler is a plain function with no
// context of its own, so this lives from begin() to end() in the one place it can.
struct Opening
{
    ToolkitStart::Unopened unopened;
    // What was held back, as Qt would have printed it.
    QStringList held;
};

Opening &opening()
{
    static Opening heard;
    return heard;
}

// Notes what a platform plugin's message says could not be opened. The words are Qt's own
// (xcb's, Wayland's and the plugin loader's).
void notice(const char *category, const QString &message)
{
    ToolkitStart::Unopened &unopened = opening().unopened;
    if (category && std::strcmp(category, "qt.qpa.xcb") == 0 &&
        message.startsWith(QLatin1String("could not connect to display")))
        unopened.x = true;
    else if (message.startsWith(QLatin1String("Failed to create wl_display")))
        unopened.wayland = true;
    else if (category && std::strcmp(category, "qt.qpa.plugin") == 0 &&
             message.startsWith(QLatin1String("Could not find the Qt platform plugin \""))) {
        const QString platform = message.section(u'"', 1, 1);
        // Only the platform asked for; Qt's own choice missing is a broken install.
        if (qEnvironmentVariable("QT_QPA_PLATFORM").section(u';', 0, 0).section(u':', 0, 0) ==
            platform)
            unopened.platform = platform;
    }
}

bool heldBack(QtMsgType type, const char *category)
{
    if (category && std::strncmp(category, "qt.qpa", 6) == 0)
        return true;
    // The Wayland plugin says it found no compositor as an uncategorised critical message,
    // also when Qt then goes on to X11.
    return type == QtCriticalMsg && (!category || std::strcmp(category, "default") == 0);
}

// Qt's words when the system refuses it a thread (qErrnoWarning's, with the errno's text).
bool threadRefused(const QString &message)
{
    return message.startsWith(QLatin1String("QThread::start: Thread creation error"));
}

[[noreturn]] void endForRefusedThread(const QString &message)
{
    const QString line = ToolkitStart::refusedThreadMessage(programName(), message,
                                                            ToolkitStart::threadLimitsInForce());
    std::fputs(qPrintable(line + QLatin1Char('\n')), stderr);
    std::fflush(stderr);
    // Not exit(): Qt's objects are half made, and another thread may hold their locks.
    std::_Exit(1);
}

QtMessageHandler &qtsOwnHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

void watchRunning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (threadRefused(message))
        endForRefusedThread(message);
    if (qtsOwnHandler())
        qtsOwnHandler()(type, context, message);
}

void watchOpening(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (threadRefused(message))
        endForRefusedThread(message);
    const QString line = qFormatLogMessage(type, context, message);
    if (type == QtFatalMsg) {
        const Opening &heard = opening();
        QString said;
        if (heard.unopened.any())
            said = ToolkitStart::missingDisplayMessage(programName(), heard.unopened,
                                                       qEnvironmentVariable("WAYLAND_DISPLAY"),
                                                       qEnvironmentVariable("DISPLAY"));
        else
            said = (heard.held + QStringList{line}).join(u'\n');
        std::fputs(qPrintable(said + QLatin1Char('\n')), stderr);
        std::fflush(stderr);
        // Not exit(): the half-made application object must not be destroyed.
        std::_Exit(1);
    }
    notice(context.category, message);
    if (heldBack(type, context.category)) {
        opening().held << line;
        return;
    }
    std::fputs(qPrintable(line + QLatin1Char('\n')), stderr);
}

} // namespace

int &ToolkitStart::begin(int &argc)
{
    argc = std::min(argc, 1);
    opening() = Opening();
    qInstallMessageHandler(watchOpening);
    return argc;
}

void ToolkitStart::end()
{
    qInstallMessageHandler(nullptr);
    qtsOwnHandler() = qInstallMessageHandler(watchRunning);
    opening() = Opening();
}

ToolkitStart::ThreadLimits ToolkitStart::threadLimitsInForce()
{
    const auto soft = [](int resource) -> std::optional<unsigned long long> {
        rlimit limit{};
        if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
            return std::nullopt;
        return limit.rlim_cur;
    };
    // The system's own user is held to no count of processes.
    return {getuid() == 0 ? std::nullopt : soft(RLIMIT_NPROC), soft(RLIMIT_AS)};
}

QString ToolkitStart::refusedThreadMessage(QStringView program, QStringView qtSays,
                                           const ThreadLimits &limits)
{
    QStringList inForce;
    if (limits.processes)
        inForce << QStringLiteral("this user's processes and threads limited to %1 (ulimit -u)")
                       .arg(*limits.processes);
    if (limits.addressSpace)
        inForce << QStringLiteral("the address space limited to %1 KiB (ulimit -v)")
                       .arg(*limits.addressSpace / 1024);
    QString line = QStringLiteral("%1 cannot go on: Qt could not start a thread it waits for (%2)")
                       .arg(program, qtSays);
    if (!inForce.isEmpty())
        line += QStringLiteral("; limits in force: ") + inForce.join(QLatin1String(", "));
    return line;
}

QString ToolkitStart::missingDisplayMessage(QStringView program, const Unopened &unopened,
                                            QStringView waylandDisplay, QStringView display)
{
    QStringList problems;
    if (!unopened.platform.isEmpty())
        problems << QStringLiteral("the Qt platform \"%1\" set in QT_QPA_PLATFORM did not start")
                        .arg(unopened.platform);
    if (unopened.wayland)
        problems << (waylandDisplay.isEmpty()
                         ? QStringLiteral("WAYLAND_DISPLAY is not set")
                         : QStringLiteral("no Wayland compositor can be reached at "
                                          "WAYLAND_DISPLAY=%1")
                               .arg(waylandDisplay));
    if (unopened.x)
        problems << (display.isEmpty()
                         ? QStringLiteral("DISPLAY is not set")
                         : QStringLiteral("no X server can be reached at DISPLAY=%1").arg(display));
    return QStringLiteral("%1 cannot open a display: %2; to run it on a virtual display, start it "
                          "with xvfb-run -a -s \"-screen 0 1280x1024x24\" %1")
        .arg(program, problems.join(QLatin1String(" and ")));
}
