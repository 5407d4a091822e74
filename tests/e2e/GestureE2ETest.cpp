// Gestures on the view of the real program on an X server, through the pointer, the wheel
// and the keys (XTest): what the screen then shows, and what the spin edits hold, read as a
// user reads them, by copying each one's text.

#include "ChildProgram.h"
#include "ViewerLayout.h"
#include "XSession.h"

#include <CaseName.h>
#include <QDir>
#include <QImage>
#include <QRect>
#include <array>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using rows::PrintTo;

using namespace std::chrono_literals;
using namespace viewer;

// The nine spin edits, in the order sx, sy, sz, s1 ... s6.
const std::array<QPoint, 9> kSpins{kSx, kSy, kSz, kS1, kS2, kS3, kS4, kS5, kS6};
using Texts = std::array<QString, 9>;

// The pixels the directional light lights, in the view: the faces turned to +z.
QRect litFront(const QImage &view)
{
    QRect bounds;
    for (int y = 0; y < view.height(); ++y)
        for (int x = 0; x < view.width(); ++x)
            if (qGreen(view.pixel(x, y)) > 150)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

class GestureE2E : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_x = XSession::open();
        ASSERT_TRUE(m_x) << "no X server with XTest at $DISPLAY";
        start();
    }

    // The program, its window found and its view initialised.
    void start()
    {
        m_program = std::make_unique<ChildProgram>(BOXVIEWER_EXECUTABLE);
        ASSERT_TRUE(m_program->started());
        const auto window = m_x->findWindow("Form1", 20s, m_program->pid());
        ASSERT_TRUE(window) << "the main window did not appear";
        m_window = *window;
        m_origin = m_x->clientOrigin(m_window);
        ASSERT_TRUE(XSession::waitFor([&] { return shownInitialised(*m_x, m_origin); }, 20s))
            << "the view never turned black";
    }

    QPoint onScreen(QPoint client) const { return m_origin + client; }
    QPoint inView(QPoint view) const { return m_origin + kView + view; }

    QImage view() { return m_x->grab(inView({0, 0}), kViewSize); }

    QImage saved(const QImage &image, const char *artifact)
    {
        QDir().mkpath(BOXVIEWER_ARTIFACTS);
        image.save(QStringLiteral(BOXVIEWER_ARTIFACTS "/%1.png").arg(artifact));
        return image;
    }

    // The view once it shows what done asks for; the last seen when it never did.
    QImage viewWhen(const std::function<bool(const QImage &)> &done, const char *artifact)
    {
        QImage seen;
        XSession::waitFor(
            [&] {
                seen = view();
                return done(seen);
            },
            10s);
        return saved(seen, artifact);
    }

    // The lit front face once its corner stands within a pixel of expected's; as it last
    // stood when it never did.
    QRect frontOnceAt(const QRect &expected, const char *artifact)
    {
        return litFront(viewWhen(
            [&](const QImage &v) {
                const QRect lit = litFront(v);
                return std::abs(lit.left() - expected.left()) <= 1 &&
                       std::abs(lit.top() - expected.top()) <= 1;
            },
            artifact));
    }

    // Clicks into a spin edit, clears it and types the text.
    void enter(QPoint spin, const QString &text)
    {
        m_x->click(onScreen(spin));
        m_x->pressKey("End");
        for (int i = 0; i < 12; ++i)
            m_x->pressKey("BackSpace");
        m_x->typeText(text);
    }

    // Looking along +z from the origin: the front face a square in the middle.
    QImage lookAhead(const char *artifact)
    {
        enter(kS3, "10");
        enter(kS5, "10");
        return viewWhen(
            [](const QImage &v) { return litFront(v).contains(QRect(250, 175, 30, 30)); },
            artifact);
    }

    // What a spin edit holds, copied as a user copies it.
    QString copied(QPoint spin)
    {
        m_x->takeClipboard();
        m_x->click(onScreen(spin));
        m_x->pressKey("a", true);
        m_x->pressKey("c", true);
        return m_x->clipboardText(5s).value_or(QStringLiteral("(nothing copied)"));
    }

    Texts texts()
    {
        Texts all;
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = copied(kSpins[i]);
        return all;
    }

    // A drag in the view from one point to another in steps motions, with the button and
    // holding the key named (none when null).
    void drag(QPoint from, QPoint to, unsigned button = 1, const char *holding = nullptr,
              int steps = 8)
    {
        m_x->movePointer(inView(from));
        if (holding)
            m_x->key(holding, true);
        m_x->button(button, true);
        for (int i = 1; i <= steps; ++i)
            m_x->movePointer(inView(from + (to - from) * i / steps));
        m_x->button(button, false);
        if (holding)
            m_x->key(holding, false);
    }

    std::unique_ptr<XSession> m_x;
    std::unique_ptr<ChildProgram> m_program;
    unsigned long m_window = 0;
    QPoint m_origin;
};

TEST_F(GestureE2E, ALeftDragTurnsTheCameraAndTypingItsValuesGivesTheSamePicture)
{
    const QImage black = view();
    drag({264, 188}, {330, 150});
    // Copied after the drag, so read once all of it was handled and its last picture shown.
    const Texts values = texts();
    const QImage turned = saved(view(), "gesture-1-turned");
    ASSERT_NE(turned, black);
    // From (2, 7, 0) round the box's centre (0, 0, 16): as far from it as before.
    const double x = values[0].toInt() / 10.0, y = values[1].toInt() / 10.0,
                 z = values[2].toInt() / 10.0 - 16;
    EXPECT_NEAR(std::sqrt(x * x + y * y + z * z), std::sqrt(4.0 + 49.0 + 256.0), 0.1)
        << values[0].toStdString() << " " << values[1].toStdString() << " "
        << values[2].toStdString();
    EXPECT_NE(values[3], "0");

    // The same nine values typed into a new program.
    m_x->closeWindow(m_window);
    ASSERT_TRUE(m_program->waitForExit(20s));
    start();
    for (size_t i = 0; i < values.size(); ++i)
        enter(kSpins[i], values[i]);
    const QImage typed = viewWhen([&](const QImage &v) { return v == turned; }, "gesture-2-typed");
    EXPECT_TRUE(typed == turned) << "typing the values gave another picture";
}

struct MoveCase
{
    const char *name;
    unsigned button;
    const char *holding;
};

class MoveE2E : public GestureE2E, public ::testing::WithParamInterface<MoveCase>
{
};

TEST_P(MoveE2E, TheFaceUnderThePointerFollowsItWithinAPixel)
{
    const QRect before = litFront(lookAhead("move-1-ahead"));
    const QPoint from(280, 200), to(317, 171);
    drag(from, to, GetParam().button, GetParam().holding);
    const QRect expected = before.translated(to - from);
    const QRect after = frontOnceAt(expected, "move-2-moved");
    EXPECT_NEAR(after.left(), expected.left(), 1);
    EXPECT_NEAR(after.right(), expected.right(), 1);
    EXPECT_NEAR(after.top(), expected.top(), 1);
    EXPECT_NEAR(after.bottom(), expected.bottom(), 1);
    EXPECT_EQ(copied(kS5), "10") << "the up vector stays as typed";
}

const MoveCase kMoveCases[] = {
    {"ShiftLeftDrag", 1, "Shift_L"},
    {"RightDrag", 3, nullptr},
    {"MiddleDrag", 2, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Buttons, MoveE2E, ::testing::ValuesIn(kMoveCases), CaseName());

TEST_F(GestureE2E, TheWheelBringsTheCameraNearerAndNeverThroughTheCentre)
{
    const QRect before = litFront(lookAhead("wheel-1-ahead"));
    m_x->scroll(inView({264, 188}), 1);
    // 1.6 units nearer: the face, 14 units away, now 12.4.
    const QRect nearer =
        litFront(viewWhen([&](const QImage &v) { return litFront(v).width() > before.width() + 8; },
                          "wheel-2-a-notch-nearer"));
    EXPECT_NEAR(nearer.width(), before.width() * 14.0 / 12.4, 2);
    EXPECT_EQ(copied(kSz), "16");

    // Far more notches than it takes: the camera stops a unit before the centre (0, 0, 16).
    m_x->scroll(inView({264, 188}), 80);
    EXPECT_TRUE(XSession::waitFor([&] { return copied(kSz) == "150"; }, 10s));
    EXPECT_EQ(copied(kSx), "0");
    EXPECT_EQ(copied(kSy), "0");
    EXPECT_EQ(copied(kS3), "10") << "the direction stays as typed";
}

TEST_F(GestureE2E, AClickADoubleClickAndEscapeChangeNothingOfTheCamera)
{
    const QImage ahead = lookAhead("still-1-ahead");
    m_x->click(inView({200, 150}));
    m_x->click(inView({200, 150}));
    m_x->click(inView({200, 150}));
    EXPECT_EQ(texts(), (Texts{"0", "0", "0", "0", "0", "10", "0", "10", "0"}));
    EXPECT_EQ(view(), ahead);

    // A drag Escape ends: the camera goes back, and letting go changes nothing more.
    m_x->movePointer(inView({200, 150}));
    m_x->button(1, true);
    m_x->movePointer(inView({230, 170}));
    m_x->movePointer(inView({280, 200}));
    viewWhen([&](const QImage &v) { return v != ahead; }, "still-2-dragged");
    m_x->pressKey("Escape");
    const QImage back = viewWhen([&](const QImage &v) { return v == ahead; }, "still-3-escaped");
    m_x->movePointer(inView({300, 220}));
    m_x->button(1, false);
    EXPECT_EQ(back, ahead);
    EXPECT_EQ(texts(), (Texts{"0", "0", "0", "0", "0", "10", "0", "10", "0"}));
}

TEST_F(GestureE2E, WithTheFocusTheKeysTurnMoveBringNearerAndGoBackHome)
{
    // The start picture, from (2, 7, 0) looking along +z.
    const QImage black = view();
    m_x->click(onScreen(kButtonCentre));
    const QImage start = viewWhen([&](const QImage &v) { return v != black; }, "keys-1-start");
    const QImage ahead = lookAhead("keys-2-ahead");

    m_x->click(inView({500, 350}));
    m_x->pressKey("Left");
    EXPECT_TRUE(XSession::waitFor([&] { return view() != ahead; }, 10s)) << "Left turned nothing";
    m_x->pressKey("Down");
    m_x->pressKeyHolding("Shift_L", "Right");
    m_x->pressKey("minus");
    const QImage moved = saved(view(), "keys-3-moved");
    m_x->pressKey("Home");
    EXPECT_TRUE(XSession::waitFor([&] { return view() == start; }, 10s))
        << "Home did not give the start picture back";
    saved(view(), "keys-4-home");
    EXPECT_EQ(copied(kSx), "20");
    EXPECT_EQ(copied(kSy), "70");
    EXPECT_EQ(copied(kSz), "0");
    EXPECT_NE(moved, start);
}

TEST_F(GestureE2E, AFastDragEndsOnThePictureOfItsLastMotion)
{
    const QRect before = litFront(lookAhead("fast-1-ahead"));
    // Three hundred motions as fast as the server takes them.
    const QPoint from(264, 188), to(364, 238);
    drag(from, to, 3, nullptr, 300);
    const QRect expected = before.translated(to - from);
    frontOnceAt(expected, "fast-2-moved");
    // Within a pixel of there, the picture may still be of a motion or two before the last
    // (owed while later motions waited): the last one's is the one shown once the program
    // has answered what came after the drag (a copy of a spin edit's text, from its event
    // loop), and it stays after a second answer.
    EXPECT_NE(copied(kSx), QStringLiteral("(nothing copied)"));
    const QRect after = frontOnceAt(expected, "fast-3-settled");
    EXPECT_NEAR(after.left(), expected.left(), 1);
    EXPECT_NEAR(after.top(), expected.top(), 1);
    EXPECT_NE(copied(kSx), QStringLiteral("(nothing copied)"));
    EXPECT_EQ(litFront(view()), after);
}

} // namespace
