#include "toolkit/ToolkitStart.h"

#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

QString programName()
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error || executable.filename().empty()
               ? QStringLiteral("boxviewer")
               : QString::fromStdString(executable.filename().string());
}

// Qt's only fatal message while it opens its display is its failure to open one.
void watchOpening(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        const QString sentence = ToolkitStart::missingDisplayMessage(
            programName(), qEnvironmentVariable("QT_QPA_PLATFORM"),
            qEnvironmentVariable("DISPLAY"));
        std::fputs(qPrintable(sentence + QLatin1Char('\n')), stderr);
        std::fflush(stderr);
        // Not exit(): the half-made application object must not be destroyed.
        std::_Exit(1);
    }
    if (context.category && std::strncmp(context.category, "qt.qpa", 6) == 0)
        return;
    // The Wayland plugin says it found no compositor as an uncategorised critical message,
    // also when Qt then goes on to X11.
    if (type == QtCriticalMsg &&
        (!context.category || std::strcmp(context.category, "default") == 0))
        return;
    std::fputs(qPrintable(qFormatLogMessage(type, context, message) + QLatin1Char('\n')), stderr);
}

} // namespace

int &ToolkitStart::begin(int &argc)
{
    argc = std::min(argc, 1);
    qInstallMessageHandler(watchOpening);
    return argc;
}

void ToolkitStart::end()
{
    qInstallMessageHandler(nullptr);
}

QString ToolkitStart::missingDisplayMessage(QStringView program, QStringView platform,
                                            QStringView display)
{
    QString problem;
    if (!platform.isEmpty() && !platform.startsWith(u"xcb"))
        problem = QStringLiteral("the Qt platform \"%1\" set in QT_QPA_PLATFORM did not start")
                      .arg(platform);
    else if (display.isEmpty())
        problem = QStringLiteral("DISPLAY is not set");
    else
        problem = QStringLiteral("no X server can be reached at DISPLAY=%1").arg(display);
    return QStringLiteral("%1 cannot open a display: %2; to run it on a virtual display, start it "
                          "with xvfb-run -s \"-screen 0 1280x1024x24\" %1")
        .arg(program, problem);
}
