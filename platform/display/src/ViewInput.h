#pragma once

#include "ViewGestures.h"

#include <QEvent>
#include <display/ViewGesture.h>
#include <optional>

namespace display {

// The view's input: the mouse, the wheel, touch, a touchpad's pinch and keys over it, read
// as gesture steps (ViewGestures). While the view does not take input (before it is
// initialised, after a failure, while it is disabled) it takes none of it: each event goes
// on as to any widget, and on to the window. Losing the focus or the pointer ends a drag
// whatever the view's state.
class ViewInput
{
public:
    struct Read
    {
        // The view has taken the event: it goes no further.
        bool taken = false;
        std::optional<ViewGesture> gesture;
    };

    // What event, over a view that takes input or not, makes.
    Read read(QEvent &event, bool taking);

private:
    ViewGestures m_gestures;
};

} // namespace display
