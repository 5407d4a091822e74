// The viewer: one window with a 3D view of a lit box and the controls that
// place and aim its camera.

#include "Unit1.h"

#include <toolkit/TApplication.h>

int main(int argc, char **argv)
{
    TApplication application(argc, argv);
    // The installed desktop entry's name: a Wayland compositor finds the
    // window's icon and name through it.
    TApplication::setDesktopFileName(QStringLiteral(BOXVIEWER_APP_ID));
    TForm1 Form1;
    Form1.show();
    return application.exec();
}
