#include "ViewInput.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QTouchEvent>
#include <QWheelEvent>
#include <vector>

namespace display {

namespace {

ViewInput::Read take(QEvent &event, std::optional<ViewGesture> gesture)
{
    event.accept();
    return {true, gesture};
}

} // namespace

ViewInput::Read ViewInput::read(QEvent &event, bool taking)
{
    switch (event.type()) {
    // A double click is a press like any other: only a drag is a gesture.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        if (!taking)
            return {};
        const auto &mouse = static_cast<const QMouseEvent &>(event);
        return take(event, m_gestures.press(mouse.button(), mouse.modifiers(), mouse.position()));
    }
    case QEvent::MouseMove: {
        if (!taking)
            return {};
        const auto &mouse = static_cast<const QMouseEvent &>(event);
        return take(event, m_gestures.move(mouse.buttons(), mouse.position()));
    }
    case QEvent::MouseButtonRelease:
        if (!taking)
            return {};
        return take(event, m_gestures.release(static_cast<const QMouseEvent &>(event).button()));
    // Taken whole: the window behind has nothing to scroll.
    case QEvent::Wheel:
        if (!taking)
            return {};
        return take(event,
                    m_gestures.wheel(static_cast<const QWheelEvent &>(event).angleDelta().y()));
    // A key that is none of the view's goes on, as keys do, to the window.
    case QEvent::KeyPress: {
        if (!taking)
            return {};
        const auto &key = static_cast<const QKeyEvent &>(event);
        if (auto gesture = m_gestures.key(key.key(), key.modifiers()))
            return take(event, gesture);
        return {};
    }
    case QEvent::FocusOut:
    // A modal window (the error box of a failed step) takes the pointer: the drag's release
    // would go to it.
    case QEvent::WindowBlocked:
        return {false, m_gestures.interrupt()};
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        const auto &touch = static_cast<const QTouchEvent &>(event);
        // A touchpad's fingers scroll or pinch through their own events.
        if (!taking || touch.deviceType() != QInputDevice::DeviceType::TouchScreen)
            return {};
        std::vector<QPointF> down;
        if (event.type() != QEvent::TouchEnd)
            for (const QEventPoint &point : touch.points())
                if (point.state() != QEventPoint::Released)
                    down.push_back(point.position());
        return take(event, m_gestures.touch(down));
    }
    case QEvent::TouchCancel:
        return take(event, m_gestures.interrupt());
    case QEvent::NativeGesture: {
        const auto &native = static_cast<const QNativeGestureEvent &>(event);
        if (!taking || native.gestureType() != Qt::ZoomNativeGesture)
            return {};
        // The value is how much larger the view's content is to show, since the last step.
        return take(event, m_gestures.pinch(1.0 + native.value()));
    }
    default:
        return {};
    }
}

} // namespace display
