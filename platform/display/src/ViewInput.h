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
//
// In every state it also reads where the view's menu is asked for: a right click released
// within ViewGestures::kDragThreshold of its press, with no other button down meanwhile
// (a right drag moves the camera instead), or the Menu key or Shift+F10 while no drag is
// on. Qt's own context-menu event is left alone: on X11 it comes at the press, before it
// is known whether a drag follows.
class ViewInput
{
public:
    struct Read
    {
        // The view has taken the event: it goes no further.
        bool taken = false;
        std::optional<ViewGesture> gesture;
        // The menu is asked for: by a click, where it was released; by a key, at no point.
        struct Menu
        {
            std::optional<QPointF> at;
        };
        std::optional<Menu> menu;
    };

    // What event, over a view that takes input or not, makes.
    Read read(QEvent &event, bool taking);

private:
    std::optional<Read::Menu> readMenu(const QEvent &event);
    Read readGesture(QEvent &event, bool taking);

    ViewGestures m_gestures;
    // Where the right button went down, while its click may still ask for the menu.
    std::optional<QPointF> m_rightClick;
};

} // namespace display
