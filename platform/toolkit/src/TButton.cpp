#include "toolkit/TButton.h"

#include <QKeyEvent>

TButton::TButton(QWidget *parent) : QPushButton(parent)
{
    setAutoDefault(false);
    setDefault(false);
    connect(this, &QAbstractButton::clicked, this, [this] { emit OnClick(this); });
}

void TButton::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter) {
        QPushButton::keyPressEvent(event);
        return;
    }
    // Qt's push button acts on Enter only as a dialog's default button; here the focused
    // button takes a plain Enter itself, and Enter with a modifier means nothing to it.
    constexpr Qt::KeyboardModifiers chords =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    if (event->modifiers() & chords) {
        event->ignore();
        return;
    }
    event->accept();
    click();
}
