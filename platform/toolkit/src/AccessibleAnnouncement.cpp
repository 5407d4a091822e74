#include "AccessibleAnnouncement.h"

#include <toolkit/Announcer.h>

AccessibleAnnouncement::AccessibleAnnouncement(Announcer *announcer)
    : QAccessibleWidget(announcer, QAccessible::Notification)
{
}

QString AccessibleAnnouncement::text(QAccessible::Text t) const
{
    const auto *announcer = static_cast<const Announcer *>(object());
    if (t == QAccessible::Description)
        return announcer->words();
    if (t != QAccessible::Name)
        return {};
    // As the widget's own interface names it, whatever it takes the name from.
    QAccessibleInterface *source = QAccessible::queryAccessibleInterface(announcer->source());
    return source ? source->text(t) : QString();
}
