/*
 * Plays the part of a user at an X server: input goes in through XTest, and what the screen shows
 * comes back as images of the root window. A session starts with open(), which keeps one display
 * connection that the other members share. The input calls queue their events and end in XSync, so
 * the server has processed them on return, though the program under test may not have reacted yet.
 * That is why results are polled for with waitFor, the same loop that open(), findWindow() and
 * clipboardText() use.
 */
#include "XSession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <cstdlib>
#include <thread>

struct XSession::Impl
{
    Display *display = nullptr;
    // The session's own window, for the clipboard; made when first needed.
    Window own = 0;
    Window ownWindow()
    {
        if (!own)
            own = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        return own;
    }
    // The window goes before the connection it was made on. Either may be absent: a failed open()
    // leaves a null display, and most sessions need no clipboard window.
    ~Impl()
    {
        if (own)
            XDestroyWindow(display, own);
        if (display)
            XCloseDisplay(display);
    }
};

XSession::XSession(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
// Defaulted here rather than in the header, because destroying the unique_ptr needs the complete
// Impl.
XSession::~XSession() = default;

// Gives null both when no connection is made within 10 s and when the server lacks XTest; in the
// second case Impl's destructor closes the connection.
std::unique_ptr<XSession> XSession::open()
{
    auto impl = std::make_unique<Impl>();
    // The suite's one server is shared by every test at once, beside builds on
    // a busy machine: a connection it refuses for a moment is tried again.
    waitFor([&] { return (impl->display = XOpenDisplay(nullptr)) != nullptr; },
            std::chrono::seconds(10));
    if (!impl->display)
        return nullptr;
    int event, error, major, minor;
    if (!XTestQueryExtension(impl->display, &event, &error, &major, &minor))
        return nullptr;
    return std::unique_ptr<XSession>(new XSession(std::move(impl)));
}

namespace {

// The process id a window declares, or 0 when the property is absent or is not a single 32-bit
// item. A window without one therefore never matches a caller that asks for a particular pid.
long windowPid(Display *display, Window window)
{
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char *data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                           XA_CARDINAL, &type, &format, &items, &after, &data) == Success &&
        data && items == 1 && format == 32)
        pid = *reinterpret_cast<long *>(data);
    if (data)
        XFree(data);
    return pid;
}

// Depth first: the window itself, then its children, until one fits. A pid of 0 accepts any
// process. A window with the right title that is not yet viewable is passed over, so findWindow
// keeps polling until it is mapped.
std::optional<Window> findByName(Display *display, Window window, const QString &title, long pid)
{
    char *name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        const bool match = title == QString::fromLocal8Bit(name) &&
                           (pid == 0 || windowPid(display, window) == pid);
        XFree(name);
        XWindowAttributes attributes;
        if (match && XGetWindowAttributes(display, window, &attributes) &&
            attributes.map_state == IsViewable)
            return window;
    }
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return std::nullopt;
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && !found; ++i)
        found = findByName(display, children[i], title, pid);
    if (children)
        XFree(children);
    return found;
}

} // namespace

std::optional<unsigned long> XSession::findWindow(const QString &title,
                                                  std::chrono::milliseconds timeout, long pid)
{
    std::optional<Window> found;
    waitFor(
        [&] {
            found = findByName(m_impl->display, DefaultRootWindow(m_impl->display), title, pid);
            return found.has_value();
        },
        timeout);
    return found;
}

// Translates the window's own (0, 0) to root coordinates, so a window manager's frame is not
// counted in.
QPoint XSession::clientOrigin(unsigned long window)
{
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(m_impl->display, window, DefaultRootWindow(m_impl->display), 0, 0, &x, &y,
                          &child);
    return {x, y};
}

QSize XSession::clientSize(unsigned long window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(m_impl->display, window, &attributes))
        return {};
    return {attributes.width, attributes.height};
}

std::vector<QSize> XSession::iconSizes(unsigned long window)
{
    Display *d = m_impl->display;
    Atom type;
    int format;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    std::vector<QSize> sizes;
    // Each icon is its width and height, then that many pixels (32-bit items, which
    // Xlib hands over as longs).
    if (XGetWindowProperty(d, window, XInternAtom(d, "_NET_WM_ICON", False), 0, 1 << 20, False,
                           XA_CARDINAL, &type, &format, &items, &after, &data) == Success &&
        data && format == 32) {
        const long *item = reinterpret_cast<const long *>(data);
        // Both size items must be there before they are read.
        for (unsigned long at = 0; at + 2 <= items;) {
            const long width = item[at], height = item[at + 1];
            // Dividing avoids overflow in width * height for absurd sizes. With 258 items and a 16
            // x 16 icon, left is 256 and 256 / 16 = 16, so it fits and at moves to 258, the end.
            // With 200 items, 198 / 16 = 12 is below 16: the icon is cut short and the walk stops.
            const unsigned long left = items - at - 2;
            if (width <= 0 || height <= 0 ||
                left / static_cast<unsigned long>(width) < static_cast<unsigned long>(height))
                break;
            sizes.emplace_back(static_cast<int>(width), static_cast<int>(height));
            at += 2 + static_cast<unsigned long>(width * height);
        }
    }
    if (data)
        XFree(data);
    return sizes;
}

// Sends the message a window manager sends for its close button, so the program can run its own
// closing code instead of losing its connection.
void XSession::closeWindow(unsigned long window)
{
    Display *d = m_impl->display;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, window, False, NoEventMask, &event);
    XSync(d, False);
}

// The window must be viewable already, or the server answers with a BadMatch error.
void XSession::focusWindow(unsigned long window)
{
    Display *d = m_impl->display;
    XSetInputFocus(d, window, RevertToParent, CurrentTime);
    XSync(d, False);
}

void XSession::click(QPoint screen)
{
    Display *d = m_impl->display;
    // The pointer moves first, since a button event lands wherever the pointer is. The last
    // argument of the XTest calls is a delay in milliseconds; CurrentTime is 0, meaning none.
    XTestFakeMotionEvent(d, -1, screen.x(), screen.y(), CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
}

// The sign gives the direction: 3 sends three clicks of button 4, -3 three of button 5, and 0 only
// moves the pointer.
void XSession::scroll(QPoint screen, int notches)
{
    Display *d = m_impl->display;
    XTestFakeMotionEvent(d, -1, screen.x(), screen.y(), CurrentTime);
    // X reports a wheel notch as a click of button 4 (away) or 5 (towards).
    const unsigned button = notches > 0 ? 4 : 5;
    for (int i = 0; i < std::abs(notches); ++i) {
        XTestFakeButtonEvent(d, button, True, CurrentTime);
        XTestFakeButtonEvent(d, button, False, CurrentTime);
    }
    XSync(d, False);
}

void XSession::movePointer(QPoint screen)
{
    Display *d = m_impl->display;
    XTestFakeMotionEvent(d, -1, screen.x(), screen.y(), CurrentTime);
    XSync(d, False);
}

// One half of a click: the button stays down until a second call releases it, which with
// movePointer between makes a drag.
void XSession::button(unsigned number, bool down)
{
    Display *d = m_impl->display;
    XTestFakeButtonEvent(d, number, down ? True : False, CurrentTime);
    XSync(d, False);
}

void XSession::key(const char *keysymName, bool down)
{
    Display *d = m_impl->display;
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, XStringToKeysym(keysymName)), down ? True : False,
                      CurrentTime);
    XSync(d, False);
}

// Makes this session the clipboard's owner, so that clipboardText can tell a later copy by the
// change of owner.
void XSession::takeClipboard()
{
    Display *d = m_impl->display;
    XSetSelectionOwner(d, XInternAtom(d, "CLIPBOARD", False), m_impl->ownWindow(), CurrentTime);
    XSync(d, False);
}

std::optional<QString> XSession::clipboardText(std::chrono::milliseconds timeout)
{
    Display *d = m_impl->display;
    const Window own = m_impl->ownWindow();
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    // Set before the wait for an owner, so both waits share one timeout: if the owner takes 3 s of
    // 5, about 2 s remain for its answer.
    const auto until = std::chrono::steady_clock::now() + timeout;
    if (!waitFor(
            [&] {
                const Window owner = XGetSelectionOwner(d, clipboard);
                return owner != None && owner != own;
            },
            timeout))
        return std::nullopt;
    const Atom property = XInternAtom(d, "BOXVIEWER_CLIPBOARD", False);
    XConvertSelection(d, clipboard, XInternAtom(d, "UTF8_STRING", False), property, own,
                      CurrentTime);
    XFlush(d);
    XEvent event{};
    // Polled, because a blocking wait would hang on an owner that never answers. SelectionNotify
    // arrives without being selected for.
    while (!XCheckTypedWindowEvent(d, own, SelectionNotify, &event)) {
        if (std::chrono::steady_clock::now() > until)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The owner refused to give the text as UTF-8.
    if (event.xselection.property == None)
        return std::nullopt;
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char *data = nullptr;
    std::optional<QString> text;
    // The length counts 32-bit units, so at most 262144 bytes are read. Format 8 means plain
    // bytes; an answer in another format yields no text.
    if (XGetWindowProperty(d, own, property, 0, 1 << 16, True, AnyPropertyType, &type, &format,
                           &items, &after, &data) == Success &&
        format == 8)
        text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<int>(items));
    if (data)
        XFree(data);
    return text;
}

void XSession::pressKey(const char *keysymName, bool ctrl)
{
    if (ctrl) {
        pressKeyHolding("Control_L", keysymName);
        return;
    }
    Display *d = m_impl->display;
    const KeyCode key = XKeysymToKeycode(d, XStringToKeysym(keysymName));
    XTestFakeKeyEvent(d, key, True, CurrentTime);
    XTestFakeKeyEvent(d, key, False, CurrentTime);
    XSync(d, False);
}

void XSession::repeatKey(const char *keysymName, int times, std::chrono::milliseconds apart)
{
    Display *d = m_impl->display;
    const KeyCode key = XKeysymToKeycode(d, XStringToKeysym(keysymName));
    // The server waits out each delay itself: the pace holds however busy this process is.
    const auto delay = static_cast<unsigned long>(apart.count());
    for (int i = 0; i < times; ++i) {
        // The first press goes out at once: 5 presses 100 ms apart span 400 ms.
        XTestFakeKeyEvent(d, key, True, i == 0 ? CurrentTime : delay);
        XTestFakeKeyEvent(d, key, False, CurrentTime);
    }
    XSync(d, False);
}

bool XSession::pressKeyHolding(const char *heldKeysymName, const char *keysymName)
{
    Display *d = m_impl->display;
    const KeyCode held = XKeysymToKeycode(d, XStringToKeysym(heldKeysymName));
    const KeyCode key = XKeysymToKeycode(d, XStringToKeysym(keysymName));
    // Checked before anything is sent, so a missing key cannot leave the other one held down.
    if (held == 0 || key == 0)
        return false;
    XTestFakeKeyEvent(d, held, True, CurrentTime);
    XTestFakeKeyEvent(d, key, True, CurrentTime);
    XTestFakeKeyEvent(d, key, False, CurrentTime);
    XTestFakeKeyEvent(d, held, False, CurrentTime);
    XSync(d, False);
    return true;
}

void XSession::typeText(const QString &text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('-'))
            pressKey("minus");
        else if (c == QLatin1Char('+'))
            pressKey("plus");
        else
            pressKey(QString(c).toLatin1().constData());
    }
}

// Reads the root window, so whatever covers the program's window is in the picture too. The
// rectangle must lie within the screen. Pixel values are taken as 0xRRGGBB, which presumes a
// true-colour visual laid out that way.
QImage XSession::grab(QPoint topLeft, QSize size)
{
    Display *d = m_impl->display;
    XImage *image = XGetImage(d, DefaultRootWindow(d), topLeft.x(), topLeft.y(),
                              static_cast<unsigned>(size.width()),
                              static_cast<unsigned>(size.height()), AllPlanes, ZPixmap);
    QImage out(size, QImage::Format_RGB32);
    if (!image)
        return {};
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            out.setPixel(x, y, static_cast<QRgb>(XGetPixel(image, x, y)) | 0xff000000u);
    XDestroyImage(image);
    return out;
}

// The condition is tested before the clock, so it runs at least once even with a timeout of zero.
// A slow condition can overrun the timeout, as it is never interrupted.
bool XSession::waitFor(const std::function<bool()> &done, std::chrono::milliseconds timeout)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}
