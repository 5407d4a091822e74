#pragma once

namespace display {

// Whether user input for the application's windows (a key, a mouse button, motion or wheel,
// a touch, a tablet event, a request to close) has reached the window system's queue and
// is not yet delivered: the event loop will hand it on as soon as the current handler
// returns. Asks only; takes nothing from the queue and delivers nothing. Must be called on
// the thread of the application object.
bool userInputQueued();

} // namespace display
