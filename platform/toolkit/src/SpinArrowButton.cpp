#include "toolkit/SpinArrowButton.h"

#include <QMouseEvent>
#include <QStyleOption>
#include <QStylePainter>

SpinArrowButton::SpinArrowButton(Direction direction, QWidget *parent)
    : QAbstractButton(parent), m_direction(direction)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoRepeat(false); // repeats are ours: Qt's would also step on the press
    connect(this, &QAbstractButton::clicked, this, &SpinArrowButton::Step);
    connect(&m_repeatTimer, &QTimer::timeout, this, &SpinArrowButton::repeat);
}

QSize SpinArrowButton::sizeHint() const
{
    return {15, 11};
}

bool SpinArrowButton::event(QEvent *event)
{
    // A modal window takes the mouse away: the release would go to it, so the hold ends
    // here, before the next repeat could raise another step behind the window.
    if (event->type() == QEvent::WindowBlocked)
        endHold();
    return QAbstractButton::event(event);
}

void SpinArrowButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton panel;
    panel.initFrom(this);
    panel.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    painter.drawPrimitive(QStyle::PE_PanelButtonBevel, panel);

    QStyleOption arrow;
    arrow.initFrom(this);
    const int inset = qMax(2, qMin(width(), height()) / 5);
    arrow.rect = rect().adjusted(inset, inset, -inset, -inset);
    if (isDown())
        arrow.rect.translate(1, 1);
    painter.drawPrimitive(m_direction == Direction::Up ? QStyle::PE_IndicatorArrowUp
                                                       : QStyle::PE_IndicatorArrowDown,
                          arrow);
}

void SpinArrowButton::mousePressEvent(QMouseEvent *event)
{
    QAbstractButton::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && isDown())
        m_repeatTimer.start(m_repeatDelay);
}

void SpinArrowButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Stopped first: the last step, raised from the base class, may open a modal window.
    if (event->button() == Qt::LeftButton)
        m_repeatTimer.stop();
    QAbstractButton::mouseReleaseEvent(event);
}

void SpinArrowButton::hideEvent(QHideEvent *event)
{
    m_repeatTimer.stop();
    QAbstractButton::hideEvent(event);
}

void SpinArrowButton::repeat()
{
    if (m_repeatTimer.interval() != m_repeatInterval)
        m_repeatTimer.setInterval(m_repeatInterval);
    // Held down but moved off the button: keep the timer, skip the step.
    if (isDown())
        emit Step();
}

void SpinArrowButton::endHold()
{
    m_repeatTimer.stop();
    setDown(false);
}
