#pragma once

#include <QAccessibleWidget>

class TLabel;

// A caption as assistive technology meets it: static text, named by its text unless it
// has an accessible name of its own. A caption that heads controls is the group that holds
// them instead, named as the caption is, over their area and its own: a screen reader
// says its name once, on entering it, and each control by its own short name.
class AccessibleLabel : public QAccessibleWidget
{
public:
    explicit AccessibleLabel(TLabel *label);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

    // The caption that heads control, if any (one of the controls beside it).
    static TLabel *headingOf(const QWidget *control);

private:
    TLabel *label() const;
    QList<QWidget *> members() const;
};
