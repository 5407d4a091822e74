#pragma once

// A user's hand on a view, through the window system as the platform delivers input: the
// mouse's buttons, motion and wheel, keys, and a touchpad's pinch, in the view's own
// pixels. Each event is delivered at once, or queued for the event loop to deliver, as a
// fast hand's input waits behind a handler that is still running.

#include <QPointF>
#include <Qt>
#include <vector>

class QWidget;

// One event of the hand's.
struct HandInput
{
    enum class Type
    {
        Press,
        Move,
        Release,
        DoubleClick, // press, release, press, release
        Wheel,
        Key, // pressed and let go
        Pinch,
    };
    Type type = Type::Move;
    QPointF at{};
    Qt::MouseButton button = Qt::LeftButton;
    Qt::KeyboardModifiers modifiers{};
    int amount = 0;   // Wheel: the angle delta (120 a notch, away from the user > 0); Key: the key
    double value = 0; // Pinch: how much larger the content is to show
};

HandInput press(QPointF at, Qt::MouseButton button = Qt::LeftButton,
                Qt::KeyboardModifiers modifiers = {});
HandInput moveTo(QPointF at);
HandInput release(QPointF at, Qt::MouseButton button = Qt::LeftButton);
HandInput doubleClick(QPointF at);
HandInput wheel(int angleDelta, QPointF at = {264, 188});
HandInput key(int key, Qt::KeyboardModifiers modifiers = {});
HandInput pinch(double value, QPointF at = {264, 188});

class ViewHand
{
public:
    // view must be shown in its window.
    explicit ViewHand(QWidget *view) : m_view(view) {}

    void send(const HandInput &input);
    void send(const std::vector<HandInput> &inputs);
    // Queued for the event loop instead of delivered.
    void queue(const HandInput &input);
    // The button let go where the view's window does not see it (over a modal window,
    // outside it): the motions after come without it, and no release.
    void letGo(Qt::MouseButton button) { m_held &= ~button; }

private:
    void deliver(const HandInput &input, bool queued);

    QWidget *m_view;
    Qt::MouseButtons m_held;
    unsigned long m_timestamp = 0;
};
