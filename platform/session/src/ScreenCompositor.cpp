#include "ScreenCompositor.h"

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

namespace display {

bool screenComposited(const QWindow *window)
{
    if (window == nullptr || window->screen() == nullptr)
        return false;
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland")))
        return true;
    if (platform != QLatin1String("xcb"))
        return false;
    // Qt's X11 platform watches the selection for each screen (XFixes) and keeps the
    // answer; asking reads what it last saw.
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    return native != nullptr &&
           native->nativeResourceForScreen(QByteArrayLiteral("compositingenabled"),
                                           window->screen()) != nullptr;
}

} // namespace display
