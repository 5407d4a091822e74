#include "toolkit/DescriptionAnnouncer.h"

#include "ToolkitAccessibility.h"

#include <QAccessible>

DescriptionAnnouncer::DescriptionAnnouncer(QWidget *described) : QWidget(described)
{
    installToolkitAccessibility();
    // Shown with its parent otherwise; it has nothing to draw.
    hide();
}

void DescriptionAnnouncer::setDescription(const QString &description)
{
    QWidget *widget = described();
    if (description == widget->accessibleDescription())
        return;
    widget->setAccessibleDescription(description);
    // The notification appearing is what a screen reader speaks; it reads it then.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
