// Drives the real program on the X server at $DISPLAY through a short session
// for the memory check: waits for its window and its black view, clicks
// "Render + Flip", changes the camera a few times and closes the window. Each
// step waits for the view to change, so a slow run (under valgrind) keeps up.
// Exit code 0 when every step was seen through, 1 otherwise.

#include "ViewerLayout.h"
#include "XSession.h"

#include <QImage>
#include <cstdio>

namespace {

using namespace std::chrono_literals;
using namespace viewer;

// Steps are slow under valgrind; these only bound a hung run.
constexpr auto kStart = 600s;
constexpr auto kStep = 300s;

int fail(const char *what)
{
    std::fprintf(stderr, "memcheck session: %s\n", what);
    return 1;
}

} // namespace

int main()
{
    auto x = XSession::open();
    if (!x)
        return fail("no X server with XTest at $DISPLAY");
    const auto window = x->findWindow(QStringLiteral("Form1"), kStart);
    if (!window)
        return fail("the main window did not appear");
    const QPoint origin = x->clientOrigin(*window);
    auto view = [&] { return x->grab(origin + kView, kViewSize); };
    if (!XSession::waitFor([&] { return shownInitialised(*x, origin); }, kStart))
        return fail("the view never turned black");

    // Each action must change the picture in the view.
    auto changes = [&](const char *what, const std::function<void()> &action) {
        const QImage before = view();
        action();
        if (!XSession::waitFor([&] { return view() != before; }, kStep)) {
            std::fprintf(stderr, "memcheck session: no new picture after %s\n", what);
            return false;
        }
        return true;
    };
    auto typeInto = [&](QPoint spin, const char *text) {
        x->click(origin + spin);
        x->pressKey("End");
        for (int i = 0; i < 4; ++i)
            x->pressKey("BackSpace");
        x->typeText(QString::fromLatin1(text));
    };

    if (!changes("Render + Flip", [&] { x->click(origin + kButtonCentre); }) ||
        !changes("looking ahead",
                 [&] {
                     typeInto(kS3, "10");
                     typeInto(kS5, "10");
                 }) ||
        !changes("moving the camera", [&] { typeInto(kSx, "5"); }) || !changes("stepping up", [&] {
            x->click(origin + kSx);
            x->pressKey("Up");
            x->pressKey("Up");
        }))
        return 1;

    x->closeWindow(*window);
    std::printf("memcheck session: done\n");
    return 0;
}
