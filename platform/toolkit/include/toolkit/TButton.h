#pragma once

#include <QObject>
#include <QPushButton>

// A push button that raises OnClick once per left click released over it and, while it
// has the keyboard focus, once per Space and once per Enter (Return or keypad Enter)
// pressed without Shift, Ctrl or Alt. It is never a default or auto-default button, so
// Enter elsewhere in the window does not reach it.
class TButton : public QPushButton
{
    Q_OBJECT

public:
    explicit TButton(QWidget *parent = nullptr);

signals:
    void OnClick(QObject *Sender);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
