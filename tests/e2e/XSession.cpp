#include "XSession.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <thread>

struct XSession::Impl
{
    Display *display = nullptr;
    // The session's own window, for the clipboard; made when first needed.
    Window own = 0;
    Window ownWindow()
    {
        if (!own) {
            own = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
            // A large transfer comes in parts, each told by a change of the property.
            XSelectInput(display, own, PropertyChangeMask);
        }
        return own;
    }
    // The text the session offers on the clipboard.
    QByteArray offered;
    // XKB's first event code, once listening for the bell.
    int xkbEvent = -1;
    ~Impl()
    {
        if (own)
            XDestroyWindow(display, own);
        if (display)
            XCloseDisplay(display);
    }
};

namespace {

using ErrorHandler = int (*)(Display *, XErrorEvent *);
ErrorHandler g_xlibHandler = nullptr;

// A window that goes while a look at the tree reaches it (a menu closing, a program
// ending) is no error of the test's: Xlib would end the process.
int ignoreVanishedWindows(Display *display, XErrorEvent *error)
{
    if (error->error_code == BadWindow)
        return 0;
    return g_xlibHandler ? g_xlibHandler(display, error) : 0;
}

} // namespace

XSession::XSession(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
XSession::~XSession() = default;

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
    if (const ErrorHandler previous = XSetErrorHandler(ignoreVanishedWindows);
        previous != ignoreVanishedWindows)
        g_xlibHandler = previous;
    return std::unique_ptr<XSession>(new XSession(std::move(impl)));
}

namespace {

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
        for (unsigned long at = 0; at + 2 <= items;) {
            const long width = item[at], height = item[at + 1];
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

void XSession::focusWindow(unsigned long window)
{
    Display *d = m_impl->display;
    XSetInputFocus(d, window, RevertToParent, CurrentTime);
    XSync(d, False);
}

void XSession::click(QPoint screen)
{
    Display *d = m_impl->display;
    XTestFakeMotionEvent(d, -1, screen.x(), screen.y(), CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
}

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

void XSession::takeClipboard()
{
    Display *d = m_impl->display;
    XSetSelectionOwner(d, XInternAtom(d, "CLIPBOARD", False), m_impl->ownWindow(), CurrentTime);
    XSync(d, False);
}

namespace {

// The selection's contents converted to target, read into memory whole, also when they
// come in parts (INCR); nothing when the owner refused or the timeout passed.
std::optional<QByteArray> convertSelection(Display *d, Window own, Atom selection, Atom target,
                                           std::chrono::steady_clock::time_point until)
{
    const Atom property = XInternAtom(d, "BOXVIEWER_CLIPBOARD", False);
    XDeleteProperty(d, own, property);
    XConvertSelection(d, selection, target, property, own, CurrentTime);
    XFlush(d);
    XEvent event{};
    const auto waitFor = [&](int type, const std::function<bool(const XEvent &)> &wanted) {
        for (;;) {
            while (XCheckTypedWindowEvent(d, own, type, &event))
                if (wanted(event))
                    return true;
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    if (!waitFor(SelectionNotify, [](const XEvent &) { return true; }) ||
        event.xselection.property == None)
        return std::nullopt;
    const auto take = [&](Atom *type) -> std::optional<QByteArray> {
        int format;
        unsigned long items, after;
        unsigned char *data = nullptr;
        std::optional<QByteArray> bytes;
        if (XGetWindowProperty(d, own, property, 0, 1 << 24, True, AnyPropertyType, type, &format,
                               &items, &after, &data) == Success)
            bytes = QByteArray(reinterpret_cast<const char *>(data),
                               static_cast<qsizetype>(items) * (format == 32   ? sizeof(long)
                                                                : format == 16 ? 2
                                                                               : 1));
        if (data)
            XFree(data);
        return bytes;
    };
    Atom type = None;
    std::optional<QByteArray> whole = take(&type);
    if (!whole || type != XInternAtom(d, "INCR", False))
        return whole;
    // In parts: each new value of the property is the next, until an empty one.
    whole = QByteArray();
    for (;;) {
        if (!waitFor(PropertyNotify, [&](const XEvent &e) {
                return e.xproperty.atom == property && e.xproperty.state == PropertyNewValue;
            }))
            return std::nullopt;
        const std::optional<QByteArray> part = take(&type);
        if (!part)
            return std::nullopt;
        if (part->isEmpty())
            return whole;
        *whole += *part;
    }
}

} // namespace

std::optional<QString> XSession::clipboardText(std::chrono::milliseconds timeout)
{
    Display *d = m_impl->display;
    const Window own = m_impl->ownWindow();
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    const auto until = std::chrono::steady_clock::now() + timeout;
    if (!waitFor(
            [&] {
                const Window owner = XGetSelectionOwner(d, clipboard);
                return owner != None && owner != own;
            },
            timeout))
        return std::nullopt;
    const std::optional<QByteArray> text =
        convertSelection(d, own, clipboard, XInternAtom(d, "UTF8_STRING", False), until);
    if (!text)
        return std::nullopt;
    return QString::fromUtf8(*text);
}

QImage XSession::clipboardImage(std::chrono::milliseconds timeout)
{
    Display *d = m_impl->display;
    const Window own = m_impl->ownWindow();
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    const auto until = std::chrono::steady_clock::now() + timeout;
    if (!waitFor(
            [&] {
                const Window owner = XGetSelectionOwner(d, clipboard);
                return owner != None && owner != own;
            },
            timeout))
        return {};
    const std::optional<QByteArray> png =
        convertSelection(d, own, clipboard, XInternAtom(d, "image/png", False), until);
    return png ? QImage::fromData(*png, "PNG") : QImage();
}

void XSession::offerClipboardText(const QString &text)
{
    m_impl->offered = text.toUtf8();
    takeClipboard();
}

bool XSession::answerClipboard(std::chrono::milliseconds timeout)
{
    Display *d = m_impl->display;
    const Window own = m_impl->ownWindow();
    const Atom targets = XInternAtom(d, "TARGETS", False);
    const Atom texts[] = {XInternAtom(d, "UTF8_STRING", False),
                          XInternAtom(d, "text/plain;charset=utf-8", False), XA_STRING};
    bool answered = false;
    waitFor(
        [&] {
            XEvent event{};
            while (!answered && XCheckTypedWindowEvent(d, own, SelectionRequest, &event)) {
                const XSelectionRequestEvent &request = event.xselectionrequest;
                XEvent reply{};
                reply.xselection.type = SelectionNotify;
                reply.xselection.requestor = request.requestor;
                reply.xselection.selection = request.selection;
                reply.xselection.target = request.target;
                reply.xselection.time = request.time;
                reply.xselection.property = request.property ? request.property : request.target;
                if (request.target == targets) {
                    long offered[4] = {static_cast<long>(targets)};
                    for (int i = 0; i < 3; ++i)
                        offered[i + 1] = static_cast<long>(texts[i]);
                    XChangeProperty(d, request.requestor, reply.xselection.property, XA_ATOM, 32,
                                    PropModeReplace, reinterpret_cast<unsigned char *>(offered), 4);
                } else if (std::find(std::begin(texts), std::end(texts), request.target) !=
                           std::end(texts)) {
                    XChangeProperty(
                        d, request.requestor, reply.xselection.property, request.target, 8,
                        PropModeReplace,
                        reinterpret_cast<const unsigned char *>(m_impl->offered.constData()),
                        static_cast<int>(m_impl->offered.size()));
                    answered = true;
                } else {
                    reply.xselection.property = None;
                }
                XSendEvent(d, request.requestor, False, NoEventMask, &reply);
                XFlush(d);
            }
            return answered;
        },
        timeout);
    return answered;
}

void XSession::listenForBell()
{
    Display *d = m_impl->display;
    int opcode, error, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(d, &opcode, &m_impl->xkbEvent, &error, &major, &minor))
        return;
    XkbSelectEvents(d, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    XSync(d, False);
}

bool XSession::bellRang(std::chrono::milliseconds timeout)
{
    Display *d = m_impl->display;
    if (m_impl->xkbEvent < 0)
        return false;
    return waitFor(
        [&] {
            XEvent event{};
            while (XCheckTypedEvent(d, m_impl->xkbEvent, &event))
                if (reinterpret_cast<const XkbEvent &>(event).any.xkb_type == XkbBellNotify)
                    return true;
            return false;
        },
        timeout);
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
