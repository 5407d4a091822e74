/*
 * Opens a connection to the X server, lets a caller poll rectangles of its screen, and sends
 * synthetic pointer and key events over the same connection. open() checks for both extensions
 * before an XScreen exists, so the other methods use them without asking again. area() sets up an
 * image backed by a shared segment; each read() has the server overwrite that one buffer, and
 * at(), allBlack(), pixels(), holds() and fingerprint() look at whatever it left there. An Area
 * borrows the connection, so its XScreen must outlive it.
 */
#include "XScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <thread>

struct XScreen::Impl
{
    // Null until open() connects; the destructor tests it because a failed open() destroys this
    // struct too.
    Display *display = nullptr;
    ~Impl()
    {
        if (display)
            XCloseDisplay(display);
    }
};

struct XScreen::Area::Impl
{
    XImage *image = nullptr;
    // XShmCreateImage keeps this struct's address inside the image, so it must not move while the
    // image lives; handing on the unique_ptr leaves it in place.
    XShmSegmentInfo segment{};
};

XScreen::XScreen(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
XScreen::~XScreen() = default;

std::unique_ptr<XScreen> XScreen::open(std::string *why)
{
    auto impl = std::make_unique<Impl>();
    impl->display = XOpenDisplay(nullptr);
    if (!impl->display) {
        *why = "no X server answers at $DISPLAY";
        return nullptr;
    }
    int event, error, major, minor;
    if (!XTestQueryExtension(impl->display, &event, &error, &major, &minor)) {
        *why = "the X server has no XTest";
        return nullptr;
    }
    if (!XShmQueryExtension(impl->display)) {
        *why = "the X server has no MIT-SHM";
        return nullptr;
    }
    // make_unique cannot reach the private constructor, hence the plain new.
    return std::unique_ptr<XScreen>(new XScreen(std::move(impl)));
}

std::unique_ptr<XScreen> XScreen::openFor(const char *program)
{
    std::string why;
    std::unique_ptr<XScreen> screen = open(&why);
    if (!screen)
        std::fprintf(stderr, "%s: %s\n", program, why.c_str());
    return screen;
}

bool XScreen::waitForCompositingManager(std::chrono::milliseconds timeout)
{
    Display *d = m_impl->display;
    // The selection is named after the screen's number: screen 0 gives _NET_WM_CM_S0.
    const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(d));
    const Atom selection = XInternAtom(d, name.c_str(), False);
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (XGetSelectionOwner(d, selection) == None) {
        // Checked only after a failed look, so a manager already running is found even with a
        // timeout of zero.
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::unique_ptr<XScreen::Area> XScreen::area(const ScreenRect &rect)
{
    Display *d = m_impl->display;
    const int screen = DefaultScreen(d);
    auto impl = std::make_unique<Area::Impl>();
    impl->image = XShmCreateImage(d, DefaultVisual(d, screen), DefaultDepth(d, screen), ZPixmap,
                                  nullptr, &impl->segment, static_cast<unsigned>(rect.width),
                                  static_cast<unsigned>(rect.height));
    // at() steps four bytes per pixel, so an image laid out otherwise is turned down here.
    if (!impl->image || impl->image->bits_per_pixel != 32)
        return nullptr;
    // Sized by bytes_per_line, which takes in any padding at the end of a row, rather than by
    // width.
    impl->segment.shmid = shmget(
        IPC_PRIVATE, static_cast<std::size_t>(impl->image->bytes_per_line) * impl->image->height,
        IPC_CREAT | 0600);
    if (impl->segment.shmid < 0)
        return nullptr;
    impl->segment.shmaddr = impl->image->data =
        static_cast<char *>(shmat(impl->segment.shmid, nullptr, 0));
    impl->segment.readOnly = False;
    // The XSync makes the server handle the attach before the id is removed below; with the id
    // removed first, the server might find no segment to attach.
    const bool attached = XShmAttach(d, &impl->segment) && XSync(d, False);
    // Removed now, freed once both sides detach.
    shmctl(impl->segment.shmid, IPC_RMID, nullptr);
    if (!attached)
        return nullptr;
    return std::unique_ptr<Area>(new Area(*this, rect, std::move(impl)));
}

XScreen::Area::Area(XScreen &screen, const ScreenRect &rect, std::unique_ptr<Impl> impl)
    : m_screen(screen), m_rect(rect), m_impl(std::move(impl))
{
}

XScreen::Area::~Area()
{
    Display *d = m_screen.m_impl->display;
    // The server lets go first and XSync waits for that; only then does this side unmap the
    // memory.
    XShmDetach(d, &m_impl->segment);
    XSync(d, False);
    shmdt(m_impl->segment.shmaddr);
    // The pixels were shared memory, not heap, and are already unmapped: with data null,
    // XDestroyImage has none to free.
    m_impl->image->data = nullptr;
    XDestroyImage(m_impl->image);
}

bool XScreen::Area::read()
{
    Display *d = m_screen.m_impl->display;
    return XShmGetImage(d, DefaultRootWindow(d), m_impl->image, m_rect.x, m_rect.y, AllPlanes);
}

bool XScreen::Area::readUntil(const std::function<bool(const Area &)> &done,
                              std::chrono::milliseconds timeout)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    // A refused read counts as a miss and is tried again. The deadline is looked at only after a
    // miss, so even a timeout of zero gets one full try.
    while (!(read() && done(*this))) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// step must be at least 1, or the loops never advance. On an 8 by 8 area a step of 4 looks at four
// pixels: 0 and 4 across, on rows 0 and 4.
bool XScreen::Area::allBlack(int step) const
{
    for (int y = 0; y < m_rect.height; y += step)
        for (int x = 0; x < m_rect.width; x += step)
            if (at(x, y) != 0)
                return false;
    return true;
}

std::uint32_t XScreen::Area::at(int x, int y) const
{
    const char *row =
        m_impl->image->data + static_cast<std::ptrdiff_t>(y) * m_impl->image->bytes_per_line;
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof pixel);
    // The top byte holds no red, green or blue; masking it off lets black compare equal to 0.
    return pixel & 0x00ffffffu;
}

std::size_t XScreen::Area::fingerprint() const
{
    return std::hash<std::string_view>()(
        {m_impl->image->data,
         static_cast<std::size_t>(m_impl->image->bytes_per_line) * m_impl->image->height});
}

std::vector<std::uint32_t> XScreen::Area::pixels() const
{
    std::vector<std::uint32_t> out;
    out.reserve(static_cast<std::size_t>(m_rect.width) * m_rect.height);
    for (int y = 0; y < m_rect.height; ++y)
        for (int x = 0; x < m_rect.width; ++x)
            out.push_back(at(x, y));
    return out;
}

bool XScreen::Area::holds(const std::vector<std::uint32_t> &pixels) const
{
    // A picture of another size is never equal, and the check keeps the index below within the
    // vector, which runs row by row as pixels() writes it.
    if (pixels.size() != static_cast<std::size_t>(m_rect.width) * m_rect.height)
        return false;
    std::size_t i = 0;
    for (int y = 0; y < m_rect.height; ++y)
        for (int x = 0; x < m_rect.width; ++x)
            if (at(x, y) != pixels[i++])
                return false;
    return true;
}

void XScreen::click(int x, int y)
{
    Display *d = m_impl->display;
    // Screen -1 means the one the pointer is on. The last argument is a delay in milliseconds, and
    // CurrentTime is 0: no delay.
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
}

void XScreen::press(int x, int y)
{
    Display *d = m_impl->display;
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    // Flushed, not synced: the events go out without waiting for the server to handle them, unlike
    // in click() and release().
    XFlush(d);
}

void XScreen::moveTo(int x, int y)
{
    XTestFakeMotionEvent(m_impl->display, -1, x, y, CurrentTime);
    XFlush(m_impl->display);
}

void XScreen::release()
{
    XTestFakeButtonEvent(m_impl->display, 1, False, CurrentTime);
    XSync(m_impl->display, False);
}

void XScreen::key(const char *keysym, bool press)
{
    Display *d = m_impl->display;
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, XStringToKeysym(keysym)), press ? True : False,
                      CurrentTime);
    XFlush(d);
}
