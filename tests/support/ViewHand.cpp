/*
 * Turns a described piece of user input into window system events aimed at a view. Free functions
 * build HandInput values, and both send and queue pass them to deliver, which maps the point and
 * picks the Qt call for the type. The held buttons carry over from one input to the next, so a
 * press needs its matching release before later moves count as free motion.
 */
#include "ViewHand.h"

#include <QPointingDevice>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace {

using Queue = QWindowSystemInterface;

} // namespace

HandInput press(QPointF at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    return {HandInput::Type::Press, at, button, modifiers};
}

HandInput moveTo(QPointF at)
{
    return {HandInput::Type::Move, at};
}

HandInput release(QPointF at, Qt::MouseButton button)
{
    return {HandInput::Type::Release, at, button};
}

HandInput doubleClick(QPointF at)
{
    return {HandInput::Type::DoubleClick, at};
}

HandInput wheel(int angleDelta, QPointF at)
{
    return {HandInput::Type::Wheel, at, Qt::NoButton, {}, angleDelta};
}

HandInput key(int key, Qt::KeyboardModifiers modifiers)
{
    return {HandInput::Type::Key, {}, Qt::NoButton, modifiers, key};
}

HandInput pinch(double value, QPointF at)
{
    return {HandInput::Type::Pinch, at, Qt::NoButton, {}, 0, value};
}

void ViewHand::send(const HandInput &input)
{
    deliver(input, false);
}

void ViewHand::send(const std::vector<HandInput> &inputs)
{
    // Each input is delivered before the next is mapped, so a handler that moves the view is
    // allowed for.
    for (const HandInput &input : inputs)
        deliver(input, false);
}

void ViewHand::queue(const HandInput &input)
{
    deliver(input, true);
}

void ViewHand::deliver(const HandInput &input, bool queued)
{
    QWidget *top = m_view->window();
    // The native window exists only once the view's window has been created, hence the need for a
    // shown view.
    QWindow *window = top->windowHandle();
    const QPointF local = m_view->mapTo(top, input.at);
    const QPointF global = m_view->mapToGlobal(input.at);
    const auto mouse = [&](QEvent::Type type, Qt::MouseButton button) {
        // The held set changes before the event is sent: a left press reports Left as down, and
        // its release reports nothing down. For queued events it changes at queueing time, so each
        // carries the state of its own moment.
        if (type == QEvent::MouseButtonPress)
            m_held |= button;
        else if (type == QEvent::MouseButtonRelease)
            m_held &= ~button;
        if (queued)
            Queue::handleMouseEvent<Queue::AsynchronousDelivery>(window, local, global, m_held,
                                                                 button, type, input.modifiers);
        else
            Queue::handleMouseEvent<Queue::SynchronousDelivery>(window, local, global, m_held,
                                                                button, type, input.modifiers);
    };
    // No text goes with the key, only its code and modifiers. The window receives it, so keyboard
    // focus decides which widget gets it, not the point.
    const auto keyEvent = [&](QEvent::Type type) {
        if (queued)
            Queue::handleKeyEvent<Queue::AsynchronousDelivery>(window, type, input.amount,
                                                               input.modifiers);
        else
            Queue::handleKeyEvent<Queue::SynchronousDelivery>(window, type, input.amount,
                                                              input.modifiers);
    };
    switch (input.type) {
    case HandInput::Type::Press:
        mouse(QEvent::MouseButtonPress, input.button);
        break;
    case HandInput::Type::Move:
        mouse(QEvent::MouseMove, Qt::NoButton);
        break;
    case HandInput::Type::Release:
        mouse(QEvent::MouseButtonRelease, input.button);
        break;
    case HandInput::Type::DoubleClick:
        // Only plain presses and releases are sent; Qt itself makes the second press a double
        // click when it follows soon enough and close enough.
        for (int i = 0; i < 2; ++i) {
            mouse(QEvent::MouseButtonPress, input.button);
            mouse(QEvent::MouseButtonRelease, input.button);
        }
        break;
    case HandInput::Type::Key:
        keyEvent(QEvent::KeyPress);
        keyEvent(QEvent::KeyRelease);
        break;
    // These go through the queue whatever is asked: delivered at once unless queued.
    case HandInput::Type::Wheel:
        // The pixel delta stays empty and the angle delta is vertical: 120 gives QPoint(0, 120),
        // one notch.
        Queue::handleWheelEvent(window, local, global, QPoint(), QPoint(0, input.amount),
                                input.modifiers);
        // Flushing delivers everything pending, including input queued earlier.
        if (!queued)
            Queue::flushWindowSystemEvents();
        break;
    case HandInput::Type::Pinch:
        // The counter gives each pinch a later timestamp than the one before.
        Queue::handleGestureEventWithRealValue(window, ++m_timestamp,
                                               QPointingDevice::primaryPointingDevice(),
                                               Qt::ZoomNativeGesture, input.value, local, global);
        if (!queued)
            Queue::flushWindowSystemEvents();
        break;
    }
}
