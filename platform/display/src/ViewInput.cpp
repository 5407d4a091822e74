#include "ViewInput.h"

#include <QKeyEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QTouchEvent>
#include <QWheelEvent>
#include <utility>
#include <vector>

namespace display {

namespace {

ViewInput::Read take(QEvent &event, std::optional<ViewGesture> gesture)
{
    event.accept();
    return {true, gesture, std::nullopt};
}

} // namespace

ViewInput::Read ViewInput::read(QEvent &event, bool taking)
{
    // A still right click's release ends its press for the gestures too.
    const std::optional<Read::Menu> menu = readMenu(event);
    Read input = readGesture(event, taking);
    if (menu) {
        event.accept();
        input.taken = true;
        input.menu = menu;
    }
    return input;
}

std::optional<ViewInput::Read::Menu> ViewInput::readMenu(const QEvent &event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto &mouse = static_cast<const QMouseEvent &>(event);
        // Another button at the same time is no click of the right one.
        if (mouse.button() == Qt::RightButton && mouse.buttons() == Qt::RightButton)
            m_rightClick = mouse.position();
        else
            m_rightClick.reset();
        return std::nullopt;
    }
    case QEvent::MouseMove: {
        const auto &mouse = static_cast<const QMouseEvent &>(event);
        if (m_rightClick &&
            (mouse.buttons() != Qt::RightButton ||
             QLineF(*m_rightClick, mouse.position()).length() >= ViewGestures::kDragThreshold))
            m_rightClick.reset();
        return std::nullopt;
    }
    case QEvent::MouseButtonRelease: {
        const auto &mouse = static_cast<const QMouseEvent &>(event);
        if (mouse.button() != Qt::RightButton || !std::exchange(m_rightClick, std::nullopt))
            return std::nullopt;
        return Read::Menu{mouse.position()};
    }
    case QEvent::KeyPress: {
        const auto &key = static_cast<const QKeyEvent &>(event);
        const Qt::KeyboardModifiers held =
            key.modifiers() &
            (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        const bool asks = (key.key() == Qt::Key_Menu && held == Qt::NoModifier) ||
                          (key.key() == Qt::Key_F10 && held == Qt::ShiftModifier);
        // A drag has the hand: the menu waits for it to end.
        if (!asks || m_gestures.pressed())
            return std::nullopt;
        return Read::Menu{};
    }
    case QEvent::FocusOut:
    case QEvent::WindowBlocked:
        m_rightClick.reset();
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

ViewInput::Read ViewInput::readGesture(QEvent &event, bool taking)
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
        return {false, m_gestures.interrupt(), std::nullopt};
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
