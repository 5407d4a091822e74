#pragma once

#include <QAbstractButton>
#include <QTimer>

// One arrow button of a spin edit. It raises Step once for each left click released over
// it and, while the left button is held, once per repeat: the first repeat comes
// repeatDelay (400 ms) after the press, the next ones every repeatInterval (100 ms), each
// only while the pointer is over the button. The press itself raises nothing. A modal
// window that opens meanwhile (such as the error box of a failed step) ends the hold: the
// button comes up and repeats no more. It never takes the keyboard focus.
class SpinArrowButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Direction
    {
        Up,
        Down
    };

    explicit SpinArrowButton(Direction direction, QWidget *parent = nullptr);

    Direction direction() const { return m_direction; }

    int repeatDelay() const { return m_repeatDelay; }
    void setRepeatDelay(int milliseconds) { m_repeatDelay = milliseconds; }
    int repeatInterval() const { return m_repeatInterval; }
    void setRepeatInterval(int milliseconds) { m_repeatInterval = milliseconds; }

    // The timer behind the repeats: running from a press until its release.
    const QTimer &repeatTimer() const { return m_repeatTimer; }
    QTimer &repeatTimer() { return m_repeatTimer; }

    QSize sizeHint() const override;

signals:
    void Step();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void repeat();
    void endHold();

    Direction m_direction;
    int m_repeatDelay = 400;
    int m_repeatInterval = 100;
    QTimer m_repeatTimer;
};
