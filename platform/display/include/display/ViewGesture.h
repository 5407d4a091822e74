#pragma once

#include <QPoint>
#include <QPointF>
#include <ostream>

namespace display {

// One step of what the hand asks of the view: a drag that turns or one that moves, the
// wheel, a pinch, or a key. The view reports it in its own pixels and says nothing of what
// it does to a camera: that is its owner's business.
struct ViewGesture
{
    enum class Kind
    {
        Turn,    // a drag that turns, from `start` to `at`
        Move,    // a drag that moves sideways, from `start` to `at`
        End,     // the drag let go where it was
        Cancel,  // Escape during the drag: back to where it began
        Wheel,   // the wheel turned by `wheel`, eighths of a degree (away from the user > 0)
        Pinch,   // fingers spread (`scale` > 1) or closed, by `scale` since the last step
        TurnKey, // an arrow key: `step` one of (+-1, 0), (0, +-1), x right, y down
        MoveKey, // Shift and an arrow key: `step` as for TurnKey
        Nearer,  // + (one step nearer)
        Farther, // - (one step farther)
        Home,    // back to the start
    };

    Kind kind = Kind::End;
    // Turn and Move: where the drag's button went down and where the pointer is now; the
    // first step of a drag has `begins` set. Every step of a drag is measured from its
    // start, not from the step before.
    QPointF start;
    QPointF at;
    bool begins = false;
    int wheel = 0;
    double scale = 1.0;
    QPoint step;
};

void PrintTo(ViewGesture::Kind kind, std::ostream *os);

} // namespace display
