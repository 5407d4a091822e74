#pragma once

namespace display {

// The drawing context the view renders through (an EGL display and OpenGL
// context in the real driver). It only reports its state; it draws nothing.
class DrawingContext
{
public:
    virtual ~DrawingContext() = default;

    // Makes the context current on this thread; false when it cannot.
    virtual bool makeCurrent() = 0;
    // Leaves this thread with no context current, when this one is: so that
    // another thread can make it current.
    virtual void doneCurrent() = 0;
    // True once the context was reset by the driver: it and every object made
    // in it must then be made anew.
    virtual bool wasReset() = 0;
};

} // namespace display
