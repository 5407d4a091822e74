#pragma once

#include <QAccessibleWidget>

class Announcer;

// An announcer as assistive technology meets it: a notification under the widget it
// speaks for, named as that widget and described by the words it said last, so a screen
// reader announces "notification", the widget's name and the words. It takes no focus.
class AccessibleAnnouncement : public QAccessibleWidget
{
public:
    explicit AccessibleAnnouncement(Announcer *announcer);

    QString text(QAccessible::Text t) const override;
};
