/*
 * Names a caption by its own text when it has no accessible name, and ties it to the controls it
 * heads.
 */
#include "AccessibleLabel.h"

#include <toolkit/TLabel.h>

AccessibleLabel::AccessibleLabel(TLabel *label) : QAccessibleWidget(label, QAccessible::StaticText)
{
}

QString AccessibleLabel::text(QAccessible::Text t) const
{
    const QString own = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && own.isEmpty())
        return static_cast<TLabel *>(widget())->text();
    return own;
}

QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
AccessibleLabel::relations(QAccessible::Relation match) const
{
    auto related = QAccessibleWidget::relations(match);
    // match is a set of flags: a caller asking only for other relations gets the base class's
    // answer as it is.
    if (!(match & QAccessible::Labelled))
        return related;
    for (QWidget *control : static_cast<TLabel *>(widget())->headedControls())
        if (QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control))
            related.append({face, QAccessible::Labelled});
    return related;
}
