#pragma once

// Drives a program on an X server as a user would: finds its window, moves and
// clicks the pointer, types keys (XTest), and reads the screen's pixels.

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class XSession
{
public:
    // Null when no X server answers at $DISPLAY.
    static std::unique_ptr<XSession> open();
    ~XSession();

    // The mapped window titled `title`, waiting up to `timeout` for it; with a
    // pid, only one that process made (_NET_WM_PID), so a stray window of an
    // earlier run cannot stand in for it.
    std::optional<unsigned long> findWindow(const QString &title, std::chrono::milliseconds timeout,
                                            long pid = 0);
    // Where the window's client area starts on the screen, and its size.
    QPoint clientOrigin(unsigned long window);
    QSize clientSize(unsigned long window);

    // The sizes of the icons the window offers the window manager (_NET_WM_ICON), in
    // the order it gives them; none when it offers none.
    std::vector<QSize> iconSizes(unsigned long window);
    // Asks the window to close, as a window manager's close button does.
    void closeWindow(unsigned long window);
    // Gives the window the keyboard focus, as a window manager does with a new window
    // (the test server runs none).
    void focusWindow(unsigned long window);
    void click(QPoint screen);
    // Turns the mouse wheel over that point: notches away from the user when
    // positive, towards the user when negative.
    void scroll(QPoint screen, int notches);
    // The pointer's buttons one at a time (1 left, 2 middle, 3 right), where it is now.
    void movePointer(QPoint screen);
    void button(unsigned number, bool down);
    // A key held down or let go, by its keysym's name (a modifier held across a drag).
    void key(const char *keysymName, bool down);
    void pressKey(const char *keysymName, bool ctrl = false);
    // Presses and lets go of the key times over, the server starting each press apart
    // after the last, as xdotool key --repeat does (a held key's steps, arriving as taps).
    void repeatKey(const char *keysymName, int times, std::chrono::milliseconds apart);
    // Presses the key while holding another (a modifier such as "Super_L");
    // false, sending nothing, when the keyboard map lacks either.
    bool pressKeyHolding(const char *heldKeysymName, const char *keysymName);
    void typeText(const QString &text);
    // Takes the clipboard, so that no older copy can answer for a new one.
    void takeClipboard();
    // The clipboard's text (UTF-8), once someone other than this session holds it, waiting
    // up to timeout for that; nothing when no text came.
    std::optional<QString> clipboardText(std::chrono::milliseconds timeout);
    // The screen's pixels in that rectangle, as RGB32.
    QImage grab(QPoint topLeft, QSize size);

    // Polls `done` until it holds or the timeout passes; true if it held.
    static bool waitFor(const std::function<bool()> &done, std::chrono::milliseconds timeout);

private:
    struct Impl;
    explicit XSession(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};
