#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// How the application object starts Qt.
//
// Qt takes options of its own from the command line (-qwindowgeometry, -platform, -style,
// ...) and would let them move, shrink or restyle the window; the program takes no command
// line, so Qt is shown the program's name alone. Qt's environment variables (QT_QPA_PLATFORM,
// QT_SCALE_FACTOR, ...) keep working.
//
// While Qt opens its display, a fatal message ends the process with exit status 1, where Qt
// would abort with a core dump. When the display could not be opened (no X server, no
// Wayland compositor, no such Qt platform), that is one sentence on standard error naming
// which display it was; any other fatal message is printed in Qt's own words, after what the
// platform plugins said on the way. The plugins' complaints (the qt.qpa categories, and the
// uncategorised messages a platform that cannot connect gives, such as Wayland's with no
// compositor before Qt goes on to X11) are held back meanwhile and printed only then. Every
// other message is printed as Qt prints it.
//
// From then on, for as long as the program runs, a thread Qt could not start ends the
// process with exit status 1 and one line on standard error: Qt goes on to wait for the
// threads it starts (the X connection's reader, the accessibility bus's connection), and one
// the system refused would hold the program for ever, with no window. The line gives Qt's
// words and the limits in force that refuse threads.
class ToolkitStart
{
public:
    // Starts watching and returns argc cut down to the program's name, for QApplication.
    static int &begin(int &argc);
    // Stops watching the opening, once the application object exists; what was held back is
    // dropped. A refused thread is watched for still.
    static void end();

    // The limits in force on what a new thread takes (the soft ones); none when unlimited.
    struct ThreadLimits
    {
        std::optional<unsigned long long> processes;    // this user's processes and threads
        std::optional<unsigned long long> addressSpace; // bytes
    };
    static ThreadLimits threadLimitsInForce();
    // The line for a thread Qt could not start: Qt's words, and the limits, as the shell's
    // ulimit names them.
    static QString refusedThreadMessage(QStringView program, QStringView qtSays,
                                        const ThreadLimits &limits);

    // What could not be opened, as the platform plugins said while Qt started.
    struct Unopened
    {
        // The platform asked for in QT_QPA_PLATFORM that Qt does not have; empty if none.
        QString platform;
        // The Wayland compositor at waylandDisplay could not be reached.
        bool wayland = false;
        // The X server at display could not be reached.
        bool x = false;
        bool any() const { return !platform.isEmpty() || wayland || x; }
    };

    // The sentence for a display that could not be opened: each display that was not,
    // named by the variable that says where it is (WAYLAND_DISPLAY, DISPLAY), and how to
    // run the program on a virtual display.
    static QString missingDisplayMessage(QStringView program, const Unopened &unopened,
                                         QStringView waylandDisplay, QStringView display);
};
