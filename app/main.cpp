// The viewer: one window with a 3D view of a lit box and the controls that
// place and aim its camera.

#include "Unit1.h"

#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <toolkit/TApplication.h>

int main(int argc, char **argv)
{
    TApplication application(argc, argv);
    // The installed desktop entry's name: a Wayland compositor finds the
    // window's icon and name through it.
    TApplication::setDesktopFileName(QStringLiteral(BOXVIEWER_APP_ID));
    // The window's icon (X11 has no other way to the entry's): the icon theme's,
    // by the same name, looked for in the system's icon folders and in the one
    // installed beside the program, whatever the prefix.
    QIcon::setThemeSearchPaths(QIcon::themeSearchPaths()
                               << QDir(QCoreApplication::applicationDirPath())
                                      .filePath(QStringLiteral(BOXVIEWER_ICONS_FROM_BINDIR)));
    TApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(BOXVIEWER_APP_ID)));
    TForm1 Form1;
    Form1.show();
    return application.exec();
}
