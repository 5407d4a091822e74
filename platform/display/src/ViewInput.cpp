// The view's input: the mouse, the wheel, touch, a touchpad's pinch and keys over it, read
// as gesture steps (ViewGestures) and raised as OnGesture once the view is initialised.
// Before that, and after a failure, the view takes none of it: it goes on to the window.

#include "ViewGestures.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QTouchEvent>
#include <QWheelEvent>
#include <display/TDXDraw.h>
#include <vector>

void TDXDraw::report(const std::optional<display::ViewGesture> &gesture)
{
    if (gesture)
        emit OnGesture(this, *gesture);
}

void TDXDraw::mousePressEvent(QMouseEvent *event)
{
    if (!Initialized())
        return QWidget::mousePressEvent(event);
    event->accept();
    report(m_gestures->press(event->button(), event->modifiers(), event->position()));
}

void TDXDraw::mouseMoveEvent(QMouseEvent *event)
{
    if (!Initialized())
        return QWidget::mouseMoveEvent(event);
    event->accept();
    report(m_gestures->move(event->buttons(), event->position()));
}

void TDXDraw::mouseReleaseEvent(QMouseEvent *event)
{
    if (!Initialized())
        return QWidget::mouseReleaseEvent(event);
    event->accept();
    report(m_gestures->release(event->button()));
}

void TDXDraw::wheelEvent(QWheelEvent *event)
{
    if (!Initialized())
        return QWidget::wheelEvent(event);
    // Taken whole: the window behind has nothing to scroll.
    event->accept();
    report(m_gestures->wheel(event->angleDelta().y()));
}

void TDXDraw::keyPressEvent(QKeyEvent *event)
{
    std::optional<display::ViewGesture> gesture;
    if (Initialized())
        gesture = m_gestures->key(event->key(), event->modifiers());
    if (!gesture)
        return QWidget::keyPressEvent(event);
    event->accept();
    report(gesture);
}

void TDXDraw::focusOutEvent(QFocusEvent *event)
{
    report(m_gestures->interrupt());
    QWidget::focusOutEvent(event);
}

bool TDXDraw::gestureEvent(QEvent *event)
{
    switch (event->type()) {
    // A modal window (the error box of a failed step) takes the pointer: the drag's release
    // would go to it.
    case QEvent::WindowBlocked:
        report(m_gestures->interrupt());
        return false;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto *touch = static_cast<QTouchEvent *>(event);
        // A touchpad's fingers scroll or pinch through their own events.
        if (!Initialized() || touch->deviceType() != QInputDevice::DeviceType::TouchScreen)
            return false;
        std::vector<QPointF> down;
        for (const QEventPoint &point : touch->points())
            if (point.state() != QEventPoint::Released)
                down.push_back(point.position());
        event->accept();
        report(
            m_gestures->touch(event->type() == QEvent::TouchEnd ? std::vector<QPointF>() : down));
        return true;
    }
    case QEvent::TouchCancel:
        report(m_gestures->interrupt());
        return true;
    case QEvent::NativeGesture: {
        auto *native = static_cast<QNativeGestureEvent *>(event);
        if (!Initialized() || native->gestureType() != Qt::ZoomNativeGesture)
            return false;
        event->accept();
        // The value is how much larger the view's content is to show, since the last step.
        report(m_gestures->pinch(1.0 + native->value()));
        return true;
    }
    default:
        return false;
    }
}
