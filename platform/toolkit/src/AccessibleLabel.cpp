/*
 * Presents a caption as plain text or, once it heads controls, as the group around them. Role,
 * area and children all derive from members(), worked out anew on each call, so the caption turns
 * into a group and back as its controls change. A control finds its caption through headingOf(),
 * and members() keeps it only if its own parent() answers with this caption.
 */
#include "AccessibleLabel.h"

#include <toolkit/TLabel.h>

AccessibleLabel::AccessibleLabel(TLabel *label) : QAccessibleWidget(label, QAccessible::StaticText)
{
}

TLabel *AccessibleLabel::label() const
{
    return static_cast<TLabel *>(widget());
}

// Reads headedControls() and not members(): members() asks each control for its parent(), which
// may come back here, and would otherwise recurse without end.
TLabel *AccessibleLabel::headingOf(const QWidget *control)
{
    if (!control->parentWidget())
        return nullptr;
    for (TLabel *label :
         control->parentWidget()->findChildren<TLabel *>(Qt::FindDirectChildrenOnly))
        if (label->headedControls().contains(const_cast<QWidget *>(control)))
            return label;
    return nullptr;
}

QList<QWidget *> AccessibleLabel::members() const
{
    // Only those that take it for their own: the tree reads the same from either end.
    QList<QWidget *> held;
    QAccessibleInterface *self = QAccessible::queryAccessibleInterface(label());
    for (QWidget *control : label()->headedControls()) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
        if (face && face->parent() == self)
            held.append(control);
    }
    return held;
}

QAccessible::Role AccessibleLabel::role() const
{
    return members().isEmpty() ? QAccessible::StaticText : QAccessible::Grouping;
}

QString AccessibleLabel::text(QAccessible::Text t) const
{
    const QString own = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && own.isEmpty())
        return label()->text();
    return own;
}

QRect AccessibleLabel::rect() const
{
    // What points into the group finds its controls.
    QRect area = QAccessibleWidget::rect();
    for (QWidget *control : members())
        if (QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control))
            area = area.united(face->rect());
    return area;
}

int AccessibleLabel::childCount() const
{
    return static_cast<int>(members().size());
}

QAccessibleInterface *AccessibleLabel::child(int index) const
{
    const QList<QWidget *> all = members();
    if (index < 0 || index >= all.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(all[index]);
}

int AccessibleLabel::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    // An interface with no widget behind it casts to null, which members() never holds, so it
    // gives -1.
    return static_cast<int>(members().indexOf(qobject_cast<QWidget *>(child->object())));
}
