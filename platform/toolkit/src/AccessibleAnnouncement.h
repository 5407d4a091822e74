#pragma once

#include <QAccessibleWidget>

class DescriptionAnnouncer;

// A description announcer as assistive technology meets it: a notification under the
// widget it announces for, named as that widget and described by its description, so a
// screen reader announces "notification", the widget's name and its new description.
// It takes no focus.
class AccessibleAnnouncement : public QAccessibleWidget
{
public:
    explicit AccessibleAnnouncement(DescriptionAnnouncer *announcer);

    QString text(QAccessible::Text t) const override;
};
