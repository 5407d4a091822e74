#pragma once

class QWindow;

namespace display {

// Whether a compositor shows window on its screen now, so that what the window presents
// reaches the screen in step with its refresh: always under Wayland, whose compositor shows
// every window; on X11 while a compositing manager owns the screen's _NET_WM_CM_S<n>
// selection, as the toolkit follows it through the X server's selection events (no round
// trip); never elsewhere, nor for a window on no screen. Must be called on the thread of the
// application object.
bool screenComposited(const QWindow *window);

} // namespace display
