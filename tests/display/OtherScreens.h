#pragma once

// The screens of screens.json, for the tests of the view at other pixel
// densities: finding one by name and moving a window onto it.

#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QTest>
#include <QWidget>
#include <algorithm>

// The screen of that name; null when there is none.
inline QScreen *screenNamed(const QString &name)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    const auto found = std::find_if(screens.begin(), screens.end(),
                                    [&](QScreen *screen) { return screen->name() == name; });
    return found == screens.end() ? nullptr : *found;
}

// Moves the window onto the screen of that name; false when there is no such
// screen or the window's widgets do not reach its ratio.
inline bool moveOnto(QWidget &window, const QString &name)
{
    QScreen *screen = screenNamed(name);
    if (!screen)
        return false;
    window.move(screen->geometry().topLeft() + QPoint(20, 20));
    return QTest::qWaitFor(
        [&] { return window.devicePixelRatioF() == screen->devicePixelRatio(); });
}
