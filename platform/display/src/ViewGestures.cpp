/*
 * Turns pointer, touch and key input into at most one gesture step per call. press() only arms a
 * drag; move() reports its steps, and a release, a motion without the button, a second finger or
 * interrupt() all finish through endDrag(). A single finger runs through the same press, move and
 * release as the left button, so m_button is the one sign that a drag holds the view, and wheel(),
 * pinch() and key() test it first.
 */
#include "ViewGestures.h"

#include <QLineF>

namespace display {

namespace {

using Kind = ViewGesture::Kind;

ViewGesture ofKind(Kind kind)
{
    ViewGesture gesture;
    gesture.kind = kind;
    return gesture;
}

ViewGesture keyStep(Kind kind, QPoint step)
{
    ViewGesture gesture = ofKind(kind);
    gesture.step = step;
    return gesture;
}

} // namespace

void PrintTo(ViewGesture::Kind kind, std::ostream *os)
{
    // Indexed by the kind's numeric value, so the order here must follow the enum's, and a new
    // kind needs its name added.
    static const char *const names[] = {"Turn",    "Move",    "End",    "Cancel",  "Wheel", "Pinch",
                                        "TurnKey", "MoveKey", "Nearer", "Farther", "Home"};
    *os << names[static_cast<int>(kind)];
}

std::optional<ViewGesture> ViewGestures::press(Qt::MouseButton button,
                                               Qt::KeyboardModifiers modifiers, QPointF at)
{
    if (m_button != Qt::NoButton)
        return std::nullopt;
    switch (button) {
    case Qt::LeftButton:
        m_kind = modifiers & Qt::ShiftModifier ? Kind::Move : Kind::Turn;
        break;
    case Qt::RightButton:
    case Qt::MiddleButton:
        m_kind = Kind::Move;
        break;
    default:
        return std::nullopt;
    }
    m_button = button;
    m_start = m_last = at;
    m_begun = false;
    m_cancelled = false;
    return std::nullopt;
}

std::optional<ViewGesture> ViewGestures::move(Qt::MouseButtons held, QPointF at)
{
    if (m_button == Qt::NoButton)
        return std::nullopt;
    if (!(held & m_button))
        return endDrag();
    // m_button stays set after a cancel, so the rest of that drag ends up here until the release.
    if (m_cancelled || at == m_last)
        return std::nullopt;
    // Tested only until the drag begins; later steps may come back near the start. Pressed at (10,
    // 10), a motion to (11, 11) is about 1.41 away and gives nothing, while (12, 10) is 2 away and
    // begins the drag.
    if (!m_begun && QLineF(m_start, at).length() < kDragThreshold)
        return std::nullopt;
    ViewGesture step = ofKind(m_kind);
    step.start = m_start;
    step.at = at;
    step.begins = !m_begun;
    m_begun = true;
    m_last = at;
    return step;
}

std::optional<ViewGesture> ViewGestures::release(Qt::MouseButton button)
{
    // The drag ends where its last motion took it: the window system reports a motion to
    // the release's place before the release.
    if (button != m_button)
        return std::nullopt;
    return endDrag();
}

std::optional<ViewGesture> ViewGestures::endDrag()
{
    // Read before the flags are reset. A cancelled drag has already given Cancel, so it gives no
    // End as well.
    const bool begun = m_begun && !m_cancelled;
    m_button = Qt::NoButton;
    m_begun = false;
    m_cancelled = false;
    if (!begun)
        return std::nullopt;
    return ofKind(Kind::End);
}

std::optional<ViewGesture> ViewGestures::wheel(int angleDelta)
{
    if (m_button != Qt::NoButton || angleDelta == 0)
        return std::nullopt;
    ViewGesture step = ofKind(Kind::Wheel);
    step.wheel = angleDelta;
    return step;
}

std::optional<ViewGesture> ViewGestures::pinch(double scale)
{
    // Written as a negation so that a scale that is not a number is refused along with zero and
    // negative ones.
    if (m_button != Qt::NoButton || !(scale > 0) || scale == 1.0)
        return std::nullopt;
    ViewGesture step = ofKind(Kind::Pinch);
    step.scale = scale;
    return step;
}

std::optional<ViewGesture> ViewGestures::touch(const std::vector<QPointF> &down)
{
    if (down.empty()) {
        // After a pinch there is no press to release, so lifting the last finger gives nothing.
        const Touch was = m_touch;
        m_touch = Touch::None;
        return was == Touch::OneFinger ? release(Qt::LeftButton) : std::nullopt;
    }
    if (down.size() == 1) {
        switch (m_touch) {
        case Touch::None:
            // A mouse drag has the view already: the finger waits for it.
            if (m_button != Qt::NoButton)
                return std::nullopt;
            m_touch = Touch::OneFinger;
            return press(Qt::LeftButton, Qt::NoModifier, down[0]);
        case Touch::OneFinger:
            return move(Qt::LeftButton, down[0]);
        case Touch::Pinch:
            // One finger left of a pinch turns nothing until all are lifted.
            return std::nullopt;
        }
    }
    // At least two fingers are down here, as one finger returned above; those after the second are
    // ignored.
    const double apart = QLineF(down[0], down[1]).length();
    if (m_touch != Touch::Pinch) {
        // The second finger ends the first one's drag where it is, and starts the pinch.
        const bool dragging = m_touch == Touch::OneFinger;
        m_touch = Touch::Pinch;
        // The first distance is only the baseline, so starting a pinch never scales by itself.
        m_fingersApart = apart;
        return dragging ? endDrag() : std::nullopt;
    }
    const double before = m_fingersApart;
    // Updated even when no step results, so each scale is relative to the last event: 100, 110,
    // then 121 apart gives 1.1 twice.
    m_fingersApart = apart;
    if (!(before > 0) || !(apart > 0))
        return std::nullopt;
    return pinch(apart / before);
}

std::optional<ViewGesture> ViewGestures::key(int key, Qt::KeyboardModifiers modifiers)
{
    if (m_button != Qt::NoButton) {
        // Before the threshold is passed there is no drag to cancel, so Escape gives nothing.
        if (key != Qt::Key_Escape || !m_begun || m_cancelled)
            return std::nullopt;
        m_cancelled = true;
        return ofKind(Kind::Cancel);
    }
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    const bool shift = modifiers & Qt::ShiftModifier;
    const Kind arrows = shift ? Kind::MoveKey : Kind::TurnKey;
    switch (key) {
    case Qt::Key_Left:
        return keyStep(arrows, {-1, 0});
    case Qt::Key_Right:
        return keyStep(arrows, {1, 0});
    case Qt::Key_Up:
        return keyStep(arrows, {0, -1});
    case Qt::Key_Down:
        return keyStep(arrows, {0, 1});
    // "=" shares the "+" key where "+" needs Shift.
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return ofKind(Kind::Nearer);
    case Qt::Key_Minus:
        return ofKind(Kind::Farther);
    case Qt::Key_Home:
        return shift ? std::nullopt : std::optional(ofKind(Kind::Home));
    default:
        return std::nullopt;
    }
}

std::optional<ViewGesture> ViewGestures::interrupt()
{
    // A finger still down after this starts a new press at its next update.
    m_touch = Touch::None;
    return endDrag();
}

} // namespace display
