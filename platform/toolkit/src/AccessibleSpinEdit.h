#pragma once

#include "LineEditText.h"

#include <QAccessibleWidget>
#include <QPointer>

class QLineEdit;
class TSpinEdit;

// A spin edit as assistive technology meets it: a spin button named and described as
// the control is, with its value (current, minimum, maximum, step), its text, the
// increase and decrease actions and the label that heads it. Without bounds
// (MinValue = MaxValue) its range is the whole 32-bit range. A value set through it is
// written in plain decimal as one edit by the user, clamped into the range: one
// OnChange, none when the text already reads as that value. The actions step as the
// arrow keys do. Its parts stay its children: the line edit that takes the focus and
// the two arrow buttons.
class AccessibleSpinEdit : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit AccessibleSpinEdit(TSpinEdit *spin);

    QAccessible::Role role() const override { return QAccessible::SpinBox; }
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match = QAccessible::AllRelations) const override;
    void *interface_cast(QAccessible::InterfaceType t) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    TSpinEdit *spin() const;

    LineEditText m_text;
};

// The spin edit's line edit: editable text whose edits through assistive technology
// raise the spin edit's OnChange as the user's own do.
class AccessibleSpinEditLine : public QAccessibleWidget
{
public:
    explicit AccessibleSpinEditLine(QLineEdit *edit);

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    void *interface_cast(QAccessible::InterfaceType t) override;

private:
    LineEditText m_text;
};
