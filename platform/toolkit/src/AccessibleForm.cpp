/*
 * Narrows Qt's children of the form's widget to those that name the form as parent, so a control
 * held by a caption's group is met once, under that group. Count, lookup and index share this
 * list, rebuilt on each call, so they agree.
 */
#include "AccessibleForm.h"

#include <toolkit/TForm.h>

AccessibleForm::AccessibleForm(TForm *form) : QAccessibleWidget(form, QAccessible::Window) {}

QList<QAccessibleInterface *> AccessibleForm::held() const
{
    // Qt's children of a widget, less those that report another parent.
    QList<QAccessibleInterface *> children;
    const int all = QAccessibleWidget::childCount();
    for (int i = 0; i < all; ++i) {
        QAccessibleInterface *child = QAccessibleWidget::child(i);
        if (child && child->parent() == this)
            children.append(child);
    }
    return children;
}

int AccessibleForm::childCount() const
{
    return static_cast<int>(held().size());
}

QAccessibleInterface *AccessibleForm::child(int index) const
{
    const QList<QAccessibleInterface *> all = held();
    return index >= 0 && index < all.size() ? all[index] : nullptr;
}

int AccessibleForm::indexOfChild(const QAccessibleInterface *child) const
{
    // The cast serves only to compare pointers; an interface not held gives -1.
    return static_cast<int>(held().indexOf(const_cast<QAccessibleInterface *>(child)));
}
