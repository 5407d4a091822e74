/*
 * Joins a spin edit and its inner line edit into one accessible spin button. Text requests go to
 * m_text, which works on the line edit, while numbers, steps and children come from the spin edit
 * itself. A value set from outside is checked, clamped and rounded, then written through m_text as
 * a text edit. The line edit's own interface gives up the focus and passes name, description and
 * value requests to its parent.
 */
#include "AccessibleSpinEdit.h"

#include "AccessibleLabel.h"

#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <limits>
#include <toolkit/Announcer.h>
#include <toolkit/SpinArrowButton.h>
#include <toolkit/SpinText.h>
#include <toolkit/TLabel.h>
#include <toolkit/TSpinEdit.h>

namespace {

// The range a spin edit's value can take: its bounds, or with none the 32-bit range.
std::pair<int, int> valueRange(const TSpinEdit &spin)
{
    // Equal bounds mean no bounds. Otherwise the two are put in order, since std::clamp needs low
    // no greater than high: MinValue 10 with MaxValue 0 gives 0 to 10.
    if (spin.MinValue() == spin.MaxValue())
        return {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    return std::minmax(spin.MinValue(), spin.MaxValue());
}

} // namespace

AccessibleSpinEdit::AccessibleSpinEdit(TSpinEdit *spin)
    : QAccessibleWidget(spin, QAccessible::SpinBox), m_text(spin->lineEdit())
{
}

TSpinEdit *AccessibleSpinEdit::spin() const
{
    return static_cast<TSpinEdit *>(widget());
}

QAccessible::State AccessibleSpinEdit::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    return state;
}

QString AccessibleSpinEdit::text(QAccessible::Text t) const
{
    // The value as text is what the field shows at the moment, even half typed; currentValue()
    // gives the number.
    if (t == QAccessible::Value)
        return spin()->text();
    const QString own = QAccessibleWidget::text(t);
    const QString note = spin()->accessibleNote();
    if (t != QAccessible::Description || note.isEmpty() || own == note)
        return own;
    // A description "Copies" with the note "At most 9" reads "Copies At most 9"; a description
    // equal to the note is said once.
    return own.isEmpty() ? note : own + u' ' + note;
}

QAccessibleInterface *AccessibleSpinEdit::parent() const
{
    // Held by the group its caption heads, which says the caption once for all of them.
    if (TLabel *heading = AccessibleLabel::headingOf(spin()))
        return QAccessible::queryAccessibleInterface(heading);
    return QAccessibleWidget::parent();
}

void *AccessibleSpinEdit::interface_cast(QAccessible::InterfaceType t)
{
    // The order matters: the value interface is this object, m_text comes next with what it
    // offers, and Qt's widget answers for the rest, the actions among them.
    if (t == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    if (void *text = m_text.interfaceFor(t))
        return text;
    return QAccessibleWidget::interface_cast(t);
}

QList<QWidget *> AccessibleSpinEdit::parts() const
{
    // The order sets the child indexes: up is 0, down is 1, and the announcer, when there is one,
    // is 2, so its arrival moves neither button.
    QList<QWidget *> all{spin()->upButton(), spin()->downButton()};
    // Once it has spoken, its notification too.
    if (Announcer *announcer = spin()->announcerIfAny())
        all.append(announcer);
    return all;
}

int AccessibleSpinEdit::childCount() const
{
    return static_cast<int>(parts().size());
}

QAccessibleInterface *AccessibleSpinEdit::child(int index) const
{
    const QList<QWidget *> all = parts();
    if (index < 0 || index >= all.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(all[index]);
}

int AccessibleSpinEdit::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    return static_cast<int>(parts().indexOf(qobject_cast<QWidget *>(child->object())));
}

QVariant AccessibleSpinEdit::currentValue() const
{
    return spin()->Value();
}

void AccessibleSpinEdit::setCurrentValue(const QVariant &value)
{
    // Assistive technology hands over any number, often a double: none is trusted.
    bool ok = false;
    const double wanted = value.toDouble(&ok);
    // NaN would pass through the clamp and has no defined rounding; infinities are refused here as
    // well, not clamped to a bound.
    if (!ok || !std::isfinite(wanted))
        return;
    const auto [low, high] = valueRange(*spin());
    // Clamped as a double, before the narrowing to int, so that 1e12 cannot overflow; a double
    // holds each 32-bit bound exactly. With a range of 0 to 10, 12.6 becomes 10 and 3.5 rounds to
    // 4.
    const double within = std::clamp(wanted, static_cast<double>(low), static_cast<double>(high));
    const int target = static_cast<int>(std::llround(within));
    // Compares what the text reads as, so text written differently but reading as the target stays
    // as typed.
    if (parseSpinText(spin()->text()) == target)
        return;
    m_text.edit(0, m_text.characterCount(), QString::number(target));
}

QVariant AccessibleSpinEdit::maximumValue() const
{
    return valueRange(*spin()).second;
}

QVariant AccessibleSpinEdit::minimumValue() const
{
    return valueRange(*spin()).first;
}

QVariant AccessibleSpinEdit::minimumStepSize() const
{
    return spin()->Increment();
}

QStringList AccessibleSpinEdit::actionNames() const
{
    // Adds to Qt's own actions for the widget; doAction() and keyBindingsForAction() hand those
    // back to the base class.
    return QAccessibleWidget::actionNames() << QAccessibleActionInterface::increaseAction()
                                            << QAccessibleActionInterface::decreaseAction();
}

void AccessibleSpinEdit::doAction(const QString &actionName)
{
    if (actionName == QAccessibleActionInterface::increaseAction())
        spin()->stepUp();
    else if (actionName == QAccessibleActionInterface::decreaseAction())
        spin()->stepDown();
    else
        QAccessibleWidget::doAction(actionName);
}

QStringList AccessibleSpinEdit::keyBindingsForAction(const QString &actionName) const
{
    if (actionName == QAccessibleActionInterface::increaseAction())
        return {QStringLiteral("Up")};
    if (actionName == QAccessibleActionInterface::decreaseAction())
        return {QStringLiteral("Down")};
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

AccessibleSpinEditLine::AccessibleSpinEditLine(QLineEdit *edit)
    : QAccessibleWidget(edit, QAccessible::Client)
{
}

QAccessible::State AccessibleSpinEditLine::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // The focus is the spin edit's: a second focused object would split a screen
    // reader's attention.
    state.focusable = false;
    state.focused = false;
    return state;
}

QString AccessibleSpinEditLine::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name || t == QAccessible::Description || t == QAccessible::Value) {
        // With no parent interface, Qt's own answer for the line edit is used.
        if (QAccessibleInterface *spin = parent())
            return spin->text(t);
    }
    return QAccessibleWidget::text(t);
}
