#pragma once

#include <QString>
#include <QStringView>

// How the application object starts Qt.
//
// Qt takes options of its own from the command line (-qwindowgeometry, -platform, -style,
// ...) and would let them move, shrink or restyle the window; the program takes no command
// line, so Qt is shown the program's name alone. Qt's environment variables (QT_QPA_PLATFORM,
// QT_SCALE_FACTOR, ...) keep working.
//
// While Qt opens its display, a failure to open one ends the process with exit status 1 and
// one sentence on standard error, where Qt would abort with a core dump. The platform
// plugins' own complaints (the qt.qpa categories, and the uncategorised critical messages a
// platform that cannot connect gives, such as Wayland's with no compositor before Qt goes on
// to X11) are not printed meanwhile: on failure they would only precede that sentence. Every
// other message is printed as Qt prints it.
class ToolkitStart
{
public:
    // Starts watching and returns argc cut down to the program's name, for QApplication.
    static int &begin(int &argc);
    // Stops watching, once the application object exists.
    static void end();

    // The sentence for a display that could not be opened: what was missing, from the
    // platform asked for in QT_QPA_PLATFORM and the DISPLAY the platform saw, and how to
    // run the program on a virtual display.
    static QString missingDisplayMessage(QStringView program, QStringView platform,
                                         QStringView display);
};
