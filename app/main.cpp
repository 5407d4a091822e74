// The viewer: one window with a 3D view of a lit box and the controls that
// place and aim its camera.

#include "Unit1.h"
#include "WindowIcon.h"

#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <display/TDXDraw.h>
#include <memory>
#include <session/PreparedDisplayDriver.h>
#include <toolkit/TApplication.h>

int main(int argc, char **argv)
{
    // Before the application object starts threads: it fits the OpenGL driver
    // to the view's picture through the environment.
    std::unique_ptr<display::PreparedDisplayDriver> view = TForm1::prepareView();
    TApplication application(argc, argv);
    // The window's icon (X11 has no other way to the entry's): the icon theme's,
    // by the same name, from the system's icon folders and the one installed
    // beside the program, whatever the prefix (under /usr the two are one, and
    // each size is taken once). Found and decoded on a thread of its own from
    // the window's first paint on, and set once no input waits: the look-up
    // costs about as much as building the window, and holds up neither the
    // window nor the first picture. Its thread is made before the driver's: a
    // thread made while the driver's libraries load would wait for them, and
    // the window's paint with it.
    WindowIcon icon(QStringLiteral(BOXVIEWER_APP_ID));
    // What the view's set-up waits on is made while the window is built and
    // shown. Not before the application object: loading the driver beside
    // Qt's platform would only make each wait for the other's libraries, which
    // the system's loader loads one at a time, and the window would show later.
    view->start();
    // The installed desktop entry's name: a Wayland compositor finds the
    // window's icon and name through it.
    TApplication::setDesktopFileName(QStringLiteral(BOXVIEWER_APP_ID));
    TForm1 Form1;
    Form1.dxdraw->setDriver(std::move(view));
    Form1.setOnFirstPaint([&icon, &Form1] {
        icon.start(QIcon::themeSearchPaths()
                       << QDir(QCoreApplication::applicationDirPath())
                              .filePath(QStringLiteral(BOXVIEWER_ICONS_FROM_BINDIR)),
                   [&Form1] { return Form1.dxdraw->inputPending(); });
    });
    Form1.show();
    return application.exec();
}
