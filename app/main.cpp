// The viewer: one window with a 3D view of a lit box and the controls that
// place and aim its camera.

#include "Unit1.h"

#include <toolkit/TApplication.h>

int main(int argc, char **argv)
{
    TApplication application(argc, argv);
    TForm1 Form1;
    Form1.show();
    return application.exec();
}
