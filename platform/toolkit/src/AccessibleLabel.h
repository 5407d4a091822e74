#pragma once

#include <QAccessibleWidget>

class TLabel;

// A caption as assistive technology meets it: static text, named by its text unless it
// has an accessible name of its own, that labels each control it heads.
class AccessibleLabel : public QAccessibleWidget
{
public:
    explicit AccessibleLabel(TLabel *label);

    QString text(QAccessible::Text t) const override;
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match = QAccessible::AllRelations) const override;
};
