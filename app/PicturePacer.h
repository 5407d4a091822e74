#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

// When the picture of a camera change is drawn. A picture asked for while further input
// already waits for the window (a key, a motion, a wheel notch, a close) would be replaced
// before the screen could show it: it is owed instead, and drawn as soon as the event loop
// has handed on that input, with no further input then waiting, or at once when the last
// picture is a refresh period old, so that a drag or a held key that never pauses still
// shows a picture every refresh. Only pictures nobody could see are left out: the last
// change's is always drawn, and the camera itself follows every change at once. Owes
// nothing while no input waits: then every picture asked for is drawn.
class PicturePacer : public QObject
{
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;

    // draw renders and presents; it tells drawn() itself. It is told whether the picture
    // was owed: such a picture is late already, and was asked for with input waiting,
    // which shows a picture without waiting for the vertical blank. An owed picture is
    // drawn from the event loop, inside the toolkit's handler boundary. inputPending says
    // whether input waits for the window (the view's own word on it).
    using Draw = std::function<void(bool owed)>;
    PicturePacer(Draw draw, std::function<bool()> inputPending, QObject *parent = nullptr);

    // The time (the steady clock) and the refresh period (60 Hz); a null one puts the
    // default back.
    void setClock(std::function<Clock::time_point()> clock);
    void setRefreshPeriod(std::function<Clock::duration()> period);

    // A picture of what the camera shows now: drawn at once, or owed.
    void request();
    // A picture was drawn (asked for here or not): nothing is owed.
    void drawn();
    bool owed() const { return m_owed; }

private:
    bool unseen() const;
    void drawOwed();

    Draw m_draw;
    std::function<bool()> m_inputPending;
    std::function<Clock::time_point()> m_clock;
    std::function<Clock::duration()> m_refreshPeriod;
    std::optional<Clock::time_point> m_lastPicture;
    bool m_owed = false;
    // Fires once the event loop has handed on what it holds.
    QTimer m_settle;
};
