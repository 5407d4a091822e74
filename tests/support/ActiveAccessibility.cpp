/*
 * Keeps one list of accessibility events for the whole process: activate() installs record() as
 * Qt's update handler, and sent(), clear() and count() copy, empty or search that list. Nothing is
 * recorded before activate() has run.
 */
#include "ActiveAccessibility.h"

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <algorithm>

namespace accessibility {

namespace {

// The one recorder of the run: Qt's update handler is a plain function.
std::vector<Sent> &recorded()
{
    static std::vector<Sent> events;
    return events;
}

void record(QAccessibleEvent *event)
{
    // Only the pointer is kept, so it may be compared but not followed once the object may be
    // gone.
    recorded().push_back({event->type(), event->object(), event->child()});
}

} // namespace

bool activate()
{
    QPlatformAccessibility *platform =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    if (!platform)
        return false;
    // The handler goes in before the switch to active, so events sent during activation are
    // recorded too.
    QAccessible::installUpdateHandler(record);
    platform->setActive(true);
    return QAccessible::isActive();
}

std::vector<Sent> sent()
{
    return recorded();
}

void clear()
{
    recorded().clear();
}

int count(QObject *object, QAccessible::Event type)
{
    const auto &events = recorded();
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const Sent &e) {
        return e.object == object && e.type == type;
    }));
}

} // namespace accessibility
