// Starts the real program on the X server at $DISPLAY, drives it with the
// pointer and the keyboard, and checks the pixels it puts on the screen.

#include "ChildProgram.h"
#include "ViewerLayout.h"
#include "XSession.h"

#include <CaseName.h>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using rows::PrintTo;

using namespace std::chrono_literals;
using namespace viewer;

int grey(QRgb pixel)
{
    return qGreen(pixel);
}

// The lit pixels in line with `centre` (lit itself): from the leftmost to the
// rightmost of its row, the topmost to the bottommost of its column.
QRect litCross(const QImage &picture, QPoint centre)
{
    auto lit = [&](int x, int y) { return grey(picture.pixel(x, y)) > 100; };
    int left = centre.x(), right = centre.x(), top = centre.y(), bottom = centre.y();
    while (left > 0 && lit(left - 1, centre.y()))
        --left;
    while (right < picture.width() - 1 && lit(right + 1, centre.y()))
        ++right;
    while (top > 0 && lit(centre.x(), top - 1))
        --top;
    while (bottom < picture.height() - 1 && lit(centre.x(), bottom + 1))
        ++bottom;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

class ViewerE2E : public ::testing::Test
{
protected:
    // The desktop's scale (QT_SCALE_FACTOR): the window's points in the screen's pixels.
    virtual int scale() const { return 1; }

    void SetUp() override
    {
        m_x = XSession::open();
        ASSERT_TRUE(m_x) << "no X server with XTest at $DISPLAY";
        ChildProgramOptions options;
        if (scale() != 1)
            options.environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale()));
        m_program = std::make_unique<ChildProgram>(BOXVIEWER_EXECUTABLE, QStringList(), options);
        ASSERT_TRUE(m_program->started());
        auto window = m_x->findWindow("Form1", 20s, m_program->pid());
        ASSERT_TRUE(window) << "the main window did not appear";
        m_window = *window;
        m_origin = m_x->clientOrigin(m_window);
        // Initialised: the window paints, then its view turns from the button face to black.
        ASSERT_TRUE(XSession::waitFor([&] { return shownInitialised(*m_x, m_origin); }, 20s))
            << "the view never turned black";
    }

    // A point of the view, in the window's own pixels.
    QRgb viewPixel(QPoint p)
    {
        return m_x->grab(m_origin + (kView + p) * scale(), {1, 1}).pixel(0, 0);
    }

    // The view as the screen shows it, in the screen's pixels.
    QImage view(const char *artifact)
    {
        const QImage image = m_x->grab(m_origin + kView * scale(), kViewSize * scale());
        QDir().mkpath(BOXVIEWER_ARTIFACTS);
        image.save(QStringLiteral(BOXVIEWER_ARTIFACTS "/%1.png").arg(artifact));
        return image;
    }

    // Waits for the view to show something other than `before`.
    QImage viewAfterChange(const QImage &before, const char *artifact)
    {
        QImage now;
        XSession::waitFor(
            [&] {
                now = m_x->grab(m_origin + kView * scale(), kViewSize * scale());
                return now != before;
            },
            10s);
        return view(artifact);
    }

    void click(QPoint client) { m_x->click(m_origin + client * scale()); }

    // Clicks into a spin edit, clears it and types the text.
    void enter(QPoint spin, const QString &text)
    {
        click(spin);
        m_x->pressKey("End");
        for (int i = 0; i < 12; ++i)
            m_x->pressKey("BackSpace");
        m_x->typeText(text);
    }

    std::unique_ptr<XSession> m_x;
    std::unique_ptr<ChildProgram> m_program;
    unsigned long m_window = 0;
    QPoint m_origin;
};

TEST_F(ViewerE2E, RenderAndFlipShowsTheLitBoxFromTheStartPosition)
{
    const QImage black = view("1-initialised");
    EXPECT_TRUE(isGrey(black.pixel(10, 10), 0, 0));
    EXPECT_TRUE(isGrey(black.pixel(520, 370), 0, 0));

    click(kButtonCentre);
    const QImage start = viewAfterChange(black, "2-start-picture");

    // From (2, 7, 0) looking along +z the box sits low and left of centre: its
    // top (ambient light only) above its front (ambient and directional).
    EXPECT_TRUE(isGrey(start.pixel(230, 308), 51)) << std::hex << start.pixel(230, 308);
    EXPECT_TRUE(isGrey(start.pixel(230, 355), 204)) << std::hex << start.pixel(230, 355);
    EXPECT_TRUE(isGrey(start.pixel(264 + 20, 355), 0));
    EXPECT_TRUE(isGrey(start.pixel(264, 100), 0));
    EXPECT_TRUE(isGrey(start.pixel(120, 355), 0));

    // The whole window as it stands now: the picture software centres show
    // (desktop/screenshots/main-window.png is a copy).
    EXPECT_TRUE(m_x->grab(m_origin, m_x->clientSize(m_window))
                    .save(QStringLiteral(BOXVIEWER_ARTIFACTS "/main-window.png")));
}

TEST_F(ViewerE2E, CameraAtTheOriginSeesTheFrontFaceAsACentredSquare)
{
    const QImage black = view("3-before-typing");
    // Direction (0, 0, 1), up (0, 1, 0): typed into s3 and s5.
    enter(kS3, "10");
    enter(kS5, "10");
    const QImage front = viewAfterChange(black, "4-front-face");

    // The front face at z = 14, 4 units wide: 4 / 14 of the view's height.
    const int centreX = 264, centreY = 188;
    const int half = 53;
    for (QPoint p : {QPoint(centreX, centreY), QPoint(centreX - half + 3, centreY - half + 3),
                     QPoint(centreX + half - 3, centreY + half - 3)})
        EXPECT_TRUE(isGrey(front.pixel(p), 204)) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(centreX - half - 3, centreY), QPoint(centreX + half + 3, centreY),
                     QPoint(centreX, centreY - half - 3), QPoint(centreX, centreY + half + 3)})
        EXPECT_TRUE(isGrey(front.pixel(p), 0)) << p.x() << "," << p.y();

    // Evenly lit, and as wide as it is tall.
    const QRect square = litCross(front, {centreX, centreY});
    const int left = square.left(), right = square.right();
    const int top = square.top(), bottom = square.bottom();
    EXPECT_NEAR(right - left, bottom - top, 2);
    EXPECT_NEAR((left + right) / 2.0, 264.0, 1.5);
    EXPECT_NEAR((top + bottom) / 2.0, 188.0, 1.5);
    EXPECT_NEAR(right - left + 1, 108, 3);

    // Ten steps of sx put the camera at x = 1: the square's right edge moves
    // to 264 + 14 / 14 * 377 / 14 = 291 and its left edge to 184.
    click(kSx);
    for (int i = 0; i < 10; ++i)
        m_x->pressKey("Up");
    EXPECT_TRUE(XSession::waitFor(
        [&] {
            return isGrey(viewPixel({300, centreY}), 0) && isGrey(viewPixel({190, centreY}), 204);
        },
        10s));
    const QImage moved = view("5-camera-moved-right");
    EXPECT_TRUE(isGrey(moved.pixel(286, centreY), 204));
    EXPECT_TRUE(isGrey(moved.pixel(178, centreY), 0));
}

TEST_F(ViewerE2E, TheWheelStepsASpinEditAndSuperLettersTypeNothing)
{
    const QImage black = view("6-before-the-wheel");
    enter(kS3, "10");
    enter(kS5, "10");
    viewAfterChange(black, "7-front-face");
    const int centreY = 188;

    // Ten notches up over sx, no click: the camera at x = 1, as ten Up keys put it
    // (the square from 183 to 291).
    m_x->scroll(m_origin + kSx * scale(), 10);
    EXPECT_TRUE(XSession::waitFor(
        [&] {
            return isGrey(viewPixel({300, centreY}), 0) && isGrey(viewPixel({190, centreY}), 204);
        },
        10s))
        << "the wheel did not step sx";

    // Super+a is no typing: refused, sx still reads 10, and ten Up keys make it 20
    // (the square from 156 to 264). Had "a" gone in, "10a" would read 0 and the
    // ten steps would give 10 again.
    click(kSx);
    m_x->pressKey("End");
    ASSERT_TRUE(m_x->pressKeyHolding("Super_L", "a")) << "no Super key in the keyboard map";
    for (int i = 0; i < 10; ++i)
        m_x->pressKey("Up");
    EXPECT_TRUE(XSession::waitFor(
        [&] {
            return isGrey(viewPixel({270, centreY}), 0) && isGrey(viewPixel({160, centreY}), 204);
        },
        10s))
        << "the letter typed with Super went into sx";
    view("8-after-super-a");
}

// The desktop at a scale of 2: the view is drawn in the screen's own pixels, not
// drawn at 529 x 377 and stretched.
class ViewerAtScaleTwo : public ViewerE2E
{
protected:
    int scale() const override { return 2; }
};

// Aligned 2 x 2 blocks of the picture that hold both the box and the background:
// a picture stretched from half the size has none.
int mixedBlocks(const QImage &picture)
{
    int mixed = 0;
    for (int y = 0; y + 1 < picture.height(); y += 2)
        for (int x = 0; x + 1 < picture.width(); x += 2) {
            int lit = 0;
            for (QPoint p :
                 {QPoint(x, y), QPoint(x + 1, y), QPoint(x, y + 1), QPoint(x + 1, y + 1)})
                lit += grey(picture.pixel(p)) > 100 ? 1 : 0;
            if (lit != 0 && lit != 4)
                ++mixed;
        }
    return mixed;
}

TEST_F(ViewerAtScaleTwo, TheFrontFaceHasTwiceTheSizeInScreenPixelsAndSharpSlantedEdges)
{
    EXPECT_EQ(m_x->clientSize(m_window), kWindowSize * 2);
    const QImage black = view("9-scale-2-initialised");
    ASSERT_EQ(black.size(), kViewSize * 2);

    enter(kS3, "10");
    enter(kS5, "10");
    const QImage front = viewAfterChange(black, "10-scale-2-front-face");
    // The square of 108 pixels at a scale of 1, centred in the view.
    const int centreX = 528, centreY = 376;
    ASSERT_GT(grey(front.pixel(centreX, centreY)), 100) << "no front face in the middle";
    const QRect square = litCross(front, {centreX, centreY});
    EXPECT_NEAR(square.width(), 216, 4);
    EXPECT_NEAR(square.height(), 216, 4);
    EXPECT_NEAR((square.left() + square.right()) / 2.0, centreX, 2.0);
    EXPECT_NEAR((square.top() + square.bottom()) / 2.0, centreY, 2.0);

    // The up vector tilted to (0.3, 1, 0): the square turns by about 17 degrees, and
    // its edges step one screen pixel at a time.
    enter(kS4, "3");
    const QImage turned = viewAfterChange(front, "11-scale-2-turned");
    ASSERT_GT(grey(turned.pixel(centreX, centreY)), 100) << "no front face in the middle";
    // Each of the four edges, about 220 pixels long, crosses some 110 rows or
    // columns of blocks; about half of those blocks hold both sides.
    EXPECT_GT(mixedBlocks(turned), 150) << "the edges are made of 2 x 2 blocks";
}

TEST_F(ViewerE2E, ClosingTheWindowEndsTheProgramWithCodeZero)
{
    m_x->closeWindow(m_window);
    ASSERT_TRUE(m_program->waitForExit(20s));
    ASSERT_TRUE(m_program->exitedNormally());
    EXPECT_EQ(m_program->exitCode(), 0);
}

// The desktop's keys for closing a window, with the focus in a spin edit, whose line
// edit has keys of its own. Escape first, which closes nothing: the step after it still
// draws.
class CloseKeys : public ViewerE2E, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(CloseKeys, EndTheProgramWithCodeZeroAndEscapeDoesNot)
{
    const QImage black = view("12-before-the-close-keys");
    click(kS3);
    m_x->pressKey("Escape");
    m_x->pressKey("Up");
    viewAfterChange(black, "13-after-escape");
    EXPECT_FALSE(m_program->exited()) << "Escape closed the window";

    m_x->pressKey(GetParam(), true);
    ASSERT_TRUE(m_program->waitForExit(20s)) << "Ctrl+" << GetParam() << " left it open";
    ASSERT_TRUE(m_program->exitedNormally());
    EXPECT_EQ(m_program->exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(CtrlQAndCtrlW, CloseKeys, ::testing::Values("q", "w"),
                         [](const auto &row) { return std::string(row.param); });

// A close from the window manager at the earlier stages of the start, as far as they can
// be told apart from outside: the moment the window maps (before it has painted, or while
// the view is being set up), and once the window has painted but perhaps before the view
// is black. Each ends the program with code zero.
struct EarlyCloseCase
{
    const char *name;
    bool waitForPaint;
};

class EarlyClose : public ::testing::TestWithParam<EarlyCloseCase>
{
};

TEST_P(EarlyClose, EndsTheProgramWithCodeZero)
{
    const std::unique_ptr<XSession> x = XSession::open();
    ASSERT_TRUE(x) << "no X server with XTest at $DISPLAY";
    ChildProgram program(BOXVIEWER_EXECUTABLE);
    ASSERT_TRUE(program.started());
    const auto window = x->findWindow("Form1", 20s, program.pid());
    ASSERT_TRUE(window) << "the main window did not appear";
    if (GetParam().waitForPaint) {
        const QPoint origin = x->clientOrigin(*window);
        ASSERT_TRUE(XSession::waitFor(
            [&] {
                const QImage background = x->grab(origin + QPoint(6, 6), {8, 8});
                return uniform(background) && !isGrey(background.pixel(0, 0), 0, 0);
            },
            20s))
            << "the window never painted";
    }
    x->closeWindow(*window);
    ASSERT_TRUE(program.waitForExit(20s)) << "the close did not end the program";
    ASSERT_TRUE(program.exitedNormally());
    EXPECT_EQ(program.exitCode(), 0);
}

const EarlyCloseCase kEarlyCloseCases[] = {
    {"AsTheWindowMaps", false},
    {"OnceTheWindowHasPainted", true},
};

INSTANTIATE_TEST_SUITE_P(Stages, EarlyClose, ::testing::ValuesIn(kEarlyCloseCases), CaseName());

// The program and its library copied under a directory whose name is not UTF-8, and
// started through a link of a plain name: it finds its library there and initialises.
TEST(ProgramPlace, ADirectoryWhoseNameIsNotUtf8HoldsTheProgramAndItsLibrary)
{
    const std::unique_ptr<XSession> x = XSession::open();
    ASSERT_TRUE(x) << "no X server with XTest at $DISPLAY";
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    const std::filesystem::path root = parent.path().toStdString();
    const std::filesystem::path place = root / "b\xe9\xff";
    ASSERT_TRUE(std::filesystem::create_directory(place));
    std::filesystem::copy_file(BOXVIEWER_EXECUTABLE, place / "boxviewer");
    std::filesystem::copy_file(BOXVIEWER_D3DRM_PATH, place / "libd3drm.so");
    std::filesystem::create_symlink(place / "boxviewer", root / "start");
    ChildProgramOptions options;
    options.captureStandardError = true;
    ChildProgram program(QString::fromStdString((root / "start").string()), {}, options);
    ASSERT_TRUE(program.started());
    const auto window = x->findWindow("Form1", 20s, program.pid());
    ASSERT_TRUE(window) << "the main window did not appear";
    const QPoint origin = x->clientOrigin(*window);
    EXPECT_TRUE(XSession::waitFor([&] { return shownInitialised(*x, origin); }, 20s))
        << program.standardError().toStdString();
    EXPECT_FALSE(program.standardError().contains("not loaded"))
        << program.standardError().toStdString();
    std::filesystem::remove_all(place);
}

// Options Qt would take from a command line: the program takes none, so the
// window keeps its stored place and size, on the X server it was given.
struct ToolkitOptionCase
{
    const char *name;
    QStringList arguments;
};

class ToolkitOptions : public ::testing::TestWithParam<ToolkitOptionCase>
{
};

TEST_P(ToolkitOptions, LeaveTheWindowAtItsStoredGeometry)
{
    const std::unique_ptr<XSession> x = XSession::open();
    ASSERT_TRUE(x) << "no X server with XTest at $DISPLAY";
    ChildProgram program(BOXVIEWER_EXECUTABLE, GetParam().arguments);
    ASSERT_TRUE(program.started());
    const auto window = x->findWindow("Form1", 20s, program.pid());
    ASSERT_TRUE(window) << "the main window did not appear on the X server";
    EXPECT_EQ(x->clientOrigin(*window), kWindowPosition);
    EXPECT_EQ(x->clientSize(*window), kWindowSize);
    // The view is where it belongs and initialises there.
    const QPoint view = x->clientOrigin(*window) + kView;
    EXPECT_TRUE(XSession::waitFor(
        [&] {
            return isGrey(x->grab(view + QPoint(264, 188), {1, 1}).pixel(0, 0), 0, 0);
        },
        20s));
}

const ToolkitOptionCase kToolkitOptionCases[] = {
    {"WindowGeometry", {"-qwindowgeometry", "400x300+10+10"}},
    {"X11Geometry", {"-geometry", "400x300+10+10"}},
    {"Platform", {"-platform", "offscreen"}},
    {"ManyOptions", {"-qwindowgeometry", "400x300+10+10", "-reverse", "-style", "windows"}},
};

INSTANTIATE_TEST_SUITE_P(CommandLine, ToolkitOptions, ::testing::ValuesIn(kToolkitOptionCases),
                         CaseName());

} // namespace
