// Whether a compositor shows the view's window, as the real window system
// tells it. On the X server (built with SCREEN_COMPOSITOR_ON_WAYLAND unset) a
// second client takes the screen's compositing-manager selection and lets it
// go, as a compositing manager starting and ending does, and the answer
// follows each, read from what the toolkit has seen of the server's selection
// events. On a Wayland compositor the answer is always yes.

#include "ScreenCompositor.h"

#include <QGuiApplication>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>
#include <string>

// Last: its macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>

namespace {

// What a compositing manager does to be known as one: it owns _NET_WM_CM_S<screen>.
class CompositingManager
{
public:
    CompositingManager() : m_display(XOpenDisplay(nullptr)) {}
    ~CompositingManager()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    CompositingManager(const CompositingManager &) = delete;
    CompositingManager &operator=(const CompositingManager &) = delete;

    bool connected() const { return m_display != nullptr; }
    void start()
    {
        const int screen = DefaultScreen(m_display);
        m_owner =
            XCreateSimpleWindow(m_display, RootWindow(m_display, screen), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(m_display, selection(), m_owner, CurrentTime);
        XSync(m_display, False);
    }
    // The owner's window goes, as it does when the manager ends.
    void end()
    {
        XDestroyWindow(m_display, m_owner);
        XSync(m_display, False);
    }
    bool owns() { return XGetSelectionOwner(m_display, selection()) == m_owner; }

private:
    Atom selection()
    {
        const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(m_display));
        return XInternAtom(m_display, name.c_str(), False);
    }

    Display *m_display;
    Window m_owner = 0;
};

#ifdef SCREEN_COMPOSITOR_ON_WAYLAND
constexpr char kPlatform[] = "wayland";
#else
constexpr char kPlatform[] = "xcb";
#endif

// The real window system's answer, whatever platform the environment names; made only
// when a test runs (listing the tests needs no server).
class ScreenCompositor : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("QT_QPA_PLATFORM", kPlatform);
        static int argc = 1;
        static char name[] = "screen_compositor_test";
        static char *argv[] = {name, nullptr};
        s_application = std::make_unique<QGuiApplication>(argc, argv);
    }
    // Gone before the process ends, with its connection to the window system.
    static void TearDownTestSuite() { s_application.reset(); }

private:
    static inline std::unique_ptr<QGuiApplication> s_application;
};

#ifdef SCREEN_COMPOSITOR_ON_WAYLAND
TEST_F(ScreenCompositor, AWaylandCompositorShowsEveryWindow)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
    // Not shown: the answer is the platform's, whatever the window draws.
    QWindow window;
    ASSERT_NE(window.screen(), nullptr);
    EXPECT_TRUE(display::screenComposited(&window));
    EXPECT_FALSE(display::screenComposited(nullptr)) << "a window on no screen";
}
#else
TEST_F(ScreenCompositor, FollowsACompositingManagerComingAndGoingOnX11)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QWindow window;
    window.resize(64, 48);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(display::screenComposited(&window)) << "the test's server runs no compositor";

    CompositingManager manager;
    ASSERT_TRUE(manager.connected());
    manager.start();
    ASSERT_TRUE(manager.owns());
    EXPECT_TRUE(QTest::qWaitFor([&] { return display::screenComposited(&window); }, 10000));

    manager.end();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !display::screenComposited(&window); }, 10000));
}

TEST_F(ScreenCompositor, AWindowOnNoScreenIsNotComposited)
{
    EXPECT_FALSE(display::screenComposited(nullptr));
}
#endif

} // namespace
