#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <chrono>
#include <functional>
#include <utility>

class QWidget;

// When the hand rests on a window: no key (other than a modifier) and no mouse button is
// held over it, and the pause has passed since the last input it had and the last time
// anything was asked to wait. A screen reader drops events when too many come at once and
// speaks, in order, everything it is told: what it should hear of a burst of input (a held
// key, a drag, the wheel) is told once, here, when the burst is over.
//
// Each object asks to be told at rest; a later ask of the same object replaces the one not
// yet told and keeps its place, so all are told in the order they first asked. An object
// deleted meanwhile is not told. One per window, a child of it; it watches the
// application's input to that window only.
class InputRest : public QObject
{
    Q_OBJECT

public:
    // Longer than the gaps within a burst (a keyboard's repeat, 25 to 40 ms; a wheel
    // turned fast; keys tapped in a run), short enough to be heard as the answer to it.
    static constexpr std::chrono::milliseconds kPause{300};

    // The window's, made when first asked for.
    static InputRest &of(QWidget *widget);

    // Runs tell once the hand rests.
    void atRest(QObject *asker, std::function<void()> tell);
    bool waiting(const QObject *asker) const;
    // Runs asker's wait now, if it has one (for a change that cannot wait any longer).
    void tellNow(const QObject *asker);

    // Whether a key or a mouse button is down on the window now.
    bool handHeld() const { return !m_keys.isEmpty() || m_buttons != Qt::NoButton; }
    // Whether input already waits for the window, not yet delivered (the window system's
    // word on it, as its owner knows it): the hand has not rested, and the pause starts
    // again. Nothing waits by default (or given null).
    void setInputPending(std::function<bool()> pending) { m_inputPending = std::move(pending); }

    std::chrono::milliseconds pause() const;
    void setPause(std::chrono::milliseconds pause);
    // The timer behind the rest: running while anything waits.
    QTimer &timer() { return m_timer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit InputRest(QWidget *window);
    void restart();
    void rest();

    struct Wait
    {
        QPointer<QObject> asker;
        std::function<void()> tell;
    };

    QWidget *m_window;
    QList<Wait> m_waits;
    std::function<bool()> m_inputPending;
    QSet<int> m_keys;
    Qt::MouseButtons m_buttons;
    QTimer m_timer;
};
