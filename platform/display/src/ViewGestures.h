#pragma once

#include <QPointF>
#include <display/ViewGesture.h>
#include <optional>
#include <vector>

namespace display {

// Reads the view's input as gesture steps. A drag with the left button turns; with the
// right or the middle button, or the left with Shift held at the press, it moves. A drag
// begins once the pointer is kDragThreshold pixels from where the button went down, so a
// click, or a press and release without motion, is no gesture; from then on each motion is
// a step measured from the press, the release ends it and Escape cancels it. While a
// button drags, other buttons, the wheel and keys other than Escape give nothing. On a
// touch screen one finger drags as the left button does and two pinch. Keys: the arrows
// turn, Shift and the arrows move, + (or =) and - bring nearer and farther, Home goes back
// to the start; with Ctrl, Alt or Meta held a key is none of these. Pure: it keeps only
// the state of the drag.
class ViewGestures
{
public:
    static constexpr double kDragThreshold = 2.0;

    std::optional<ViewGesture> press(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                     QPointF at);
    // Motion while held holds the buttons down; a drag whose button is no longer among them
    // ends, as at its release.
    std::optional<ViewGesture> move(Qt::MouseButtons held, QPointF at);
    std::optional<ViewGesture> release(Qt::MouseButton button);
    // angleDelta's vertical part, as the wheel reports it.
    std::optional<ViewGesture> wheel(int angleDelta);
    // A touchpad's pinch: the view magnified by scale since the last step.
    std::optional<ViewGesture> pinch(double scale);
    // A touch screen: where each finger that is down is now (none once all are lifted).
    std::optional<ViewGesture> touch(const std::vector<QPointF> &down);
    // Nothing when the key is none of the view's.
    std::optional<ViewGesture> key(int key, Qt::KeyboardModifiers modifiers);
    // The view lost the pointer or the keyboard (the focus went, a modal window opened): a
    // drag that began ends where it is.
    std::optional<ViewGesture> interrupt();

    // Whether a button (or a finger) is down on the view.
    bool pressed() const { return m_button != Qt::NoButton; }

private:
    std::optional<ViewGesture> endDrag();

    enum class Touch
    {
        None,
        OneFinger,
        Pinch
    };

    Qt::MouseButton m_button = Qt::NoButton;
    ViewGesture::Kind m_kind = ViewGesture::Kind::Turn;
    QPointF m_start;
    QPointF m_last;
    bool m_begun = false;
    // Escape ended the drag; the rest of it, to the release, is ignored.
    bool m_cancelled = false;
    Touch m_touch = Touch::None;
    double m_fingersApart = 0;
};

} // namespace display
