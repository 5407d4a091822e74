#include "AccessibleAnnouncement.h"

#include <toolkit/DescriptionAnnouncer.h>

AccessibleAnnouncement::AccessibleAnnouncement(DescriptionAnnouncer *announcer)
    : QAccessibleWidget(announcer, QAccessible::Notification)
{
}

QString AccessibleAnnouncement::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name && t != QAccessible::Description)
        return {};
    // As the widget's own interface gives them, whatever it takes them from.
    QAccessibleInterface *described = QAccessible::queryAccessibleInterface(
        static_cast<DescriptionAnnouncer *>(object())->described());
    return described ? described->text(t) : QString();
}
