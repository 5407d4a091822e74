#pragma once

// The X server at $DISPLAY as the X benchmarks meet it: rectangles of the
// screen read again and again through shared memory (MIT-SHM), cheap enough
// to poll, and the pointer and keyboard driven through XTest.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct ScreenRect
{
    int x, y, width, height;
};

class XScreen
{
public:
    // Null, with *why said, when no X server answers or it lacks XTest or MIT-SHM.
    static std::unique_ptr<XScreen> open(std::string *why);
    // The same, saying why on standard error in the name of program.
    static std::unique_ptr<XScreen> openFor(const char *program);
    ~XScreen();
    XScreen(const XScreen &) = delete;
    XScreen &operator=(const XScreen &) = delete;

    // One rectangle of the screen, read into memory shared with the server.
    class Area
    {
    public:
        ~Area();
        Area(const Area &) = delete;
        Area &operator=(const Area &) = delete;

        // Reads the rectangle now; false when the server refused.
        bool read();
        // Reads it again and again until done holds of what it shows, with a
        // short pause between reads that leaves the cores to the program and
        // the server; false once timeout has passed.
        bool readUntil(const std::function<bool(const Area &)> &done,
                       std::chrono::milliseconds timeout);
        // Whether the last read found black, every pixel or every step-th
        // one across and down.
        bool allBlack(int step = 1) const;
        // What the last read found: width * height words 0x00RRGGBB, row after row.
        std::vector<std::uint32_t> pixels() const;
        // A hash of what the last read found: equal pictures, equal hashes; cheap enough to
        // tell a change at once while polling.
        std::size_t fingerprint() const;
        // Whether the last read found exactly these pixels.
        bool holds(const std::vector<std::uint32_t> &pixels) const;
        int width() const { return m_rect.width; }
        int height() const { return m_rect.height; }
        std::uint32_t at(int x, int y) const;

    private:
        friend class XScreen;
        struct Impl;
        Area(XScreen &screen, const ScreenRect &rect, std::unique_ptr<Impl> impl);
        XScreen &m_screen;
        ScreenRect m_rect;
        std::unique_ptr<Impl> m_impl;
    };

    // Whether a compositing manager owns the screen's _NET_WM_CM_S<n> selection, waiting for
    // one until timeout.
    bool waitForCompositingManager(std::chrono::milliseconds timeout);

    // Null when the shared image cannot be made.
    std::unique_ptr<Area> area(const ScreenRect &rect);

    // A click of the left button at a point of the screen.
    void click(int x, int y);
    // The left button pressed at a point, the pointer moved with it held, and released; each
    // sent at once, as fast as the server takes them.
    void press(int x, int y);
    void moveTo(int x, int y);
    void release();
    // A key pressed or released, named by its keysym ("Up", "Down").
    void key(const char *keysym, bool press);

private:
    struct Impl;
    explicit XScreen(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};
