#pragma once

#include "LineEditText.h"

#include <QAccessibleWidget>

class QLineEdit;
class TSpinEdit;

// A spin edit as assistive technology meets it: one spin button, which takes the focus,
// named as the control is and described by its description followed by its note, with
// its value (current, minimum, maximum, step), its text and the increase and decrease
// actions; the caption that heads it holds it, as its group. Without bounds (MinValue =
// MaxValue) its range is the whole 32-bit range. A value set through it is written in plain decimal
// as one edit by the user, clamped into the range: one OnChange, none when the text already reads
// as that value. The actions step as the arrow keys do. Its children are the two arrow buttons, and
// its notification once it has said anything; the line edit that holds the text is no child of its
// own.
class AccessibleSpinEdit : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit AccessibleSpinEdit(TSpinEdit *spin);

    QAccessible::Role role() const override { return QAccessible::SpinBox; }
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    QAccessibleInterface *parent() const override;
    void *interface_cast(QAccessible::InterfaceType t) override;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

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
    QList<QWidget *> parts() const;

    LineEditText m_text;
};

// The spin edit's line edit, which is no object of its own to assistive technology: it
// offers no text nor the focus, and reads as the spin edit should anything ask it. It
// reports itself unusable, so Qt drops the events the line edit sends of its text and
// caret (which the spin edit sends from itself): a screen reader would follow them to it
// and away from the spin button, and Qt's bridge warns of each caret move of an object
// without text.
class AccessibleSpinEditLine : public QAccessibleWidget
{
public:
    explicit AccessibleSpinEditLine(QLineEdit *edit);

    bool isValid() const override { return false; }
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
};
