/*
 * Checks the main window as it is built, shown and driven: the place and text of its controls,
 * fonts, focus, the scene its handler builds, and the camera and render calls its controls cause.
 * The tests run on RecordingWindow, so 3D calls become lines in a log; a typical test notes the
 * log's length, acts, and compares what was added since. Names such as frame3 or light1 carry a
 * number, so creating objects in another order changes the expected lines. Tests that need the
 * scene call show() first, because the view initialises there. Each test, and each row of a table,
 * gets a new window and a new log.
 */
#include "RecordingWindow.h"

#include <CaseName.h>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <RecordingDisplayDriver.h>
#include <RecordingRetained.h>
#include <Unit1.h>
#include <algorithm>
#include <cstring>
#include <display/TDXDraw.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <toolkit/Colors.h>
#include <toolkit/TButton.h>
#include <toolkit/TLabel.h>
#include <toolkit/TSpinEdit.h>
#include <vector>

namespace {

using rows::PrintTo;

using recording::Log;
using recording::nameOf;

// geometry is in the form's coordinates. A null text marks a control without one; it is compared
// for labels, the button and spin edits, not for the view.
struct ControlCase
{
    const char *name;
    const char *className;
    QRect geometry;
    const char *text; // caption, or the spin edit's text
};

// The order of the rows is checked too: CreatesItsControlsInTheStoredOrder compares it with the
// form's children, so a new control needs its row at the place where it is created.
const ControlCase kControls[] = {
    {"Label1", "TLabel", {568, 184, 115, 13}, "Camera Orientation (*10)"},
    {"Label2", "TLabel", {568, 64, 101, 13}, "Camera Position (*10)"},
    {"dxdraw", "TDXDraw", {24, 24, 529, 377}, nullptr},
    {"Button1", "TButton", {568, 24, 81, 33}, "Render + Flip"},
    {"s1", "TSpinEdit", {568, 208, 81, 22}, "0"},
    {"s2", "TSpinEdit", {568, 248, 81, 22}, "0"},
    {"s3", "TSpinEdit", {568, 280, 81, 22}, "0"},
    {"s4", "TSpinEdit", {568, 312, 81, 22}, "0"},
    {"s5", "TSpinEdit", {568, 344, 81, 22}, "0"},
    {"s6", "TSpinEdit", {568, 376, 81, 22}, "0"},
    {"sx", "TSpinEdit", {568, 88, 81, 22}, "0"},
    {"sy", "TSpinEdit", {568, 120, 81, 22}, "0"},
    {"sz", "TSpinEdit", {568, 152, 81, 22}, "0"},
};

using Window = RecordingWindow;

class WindowControls : public Window, public ::testing::WithParamInterface<ControlCase>
{
};

TEST_P(WindowControls, StandsAtItsStoredPlaceWithItsCaption)
{
    const ControlCase &c = GetParam();
    auto *control = form->findChild<QWidget *>(c.name);
    ASSERT_NE(control, nullptr);
    // The run-time class as Qt's meta-object names it; a class that lost its Q_OBJECT macro would
    // report its base's name here.
    EXPECT_STREQ(control->metaObject()->className(), c.className);
    if (auto *label = qobject_cast<QLabel *>(control)) {
        // A caption grows from its stored corner when the font drawn is wider.
        EXPECT_EQ(label->text(), c.text);
        EXPECT_EQ(label->pos(), c.geometry.topLeft());
        // Lower bounds, since the width depends on the font found; the comparison with sizeHint
        // then makes sure that the text is not cut.
        EXPECT_GE(label->width(), c.geometry.width());
        EXPECT_GE(label->height(), c.geometry.height());
        EXPECT_GE(label->width(), label->sizeHint().width());
    } else {
        EXPECT_EQ(control->geometry(), c.geometry);
    }
    if (auto *button = qobject_cast<TButton *>(control)) {
        EXPECT_EQ(button->text(), c.text);
    }
    if (auto *spin = qobject_cast<TSpinEdit *>(control)) {
        EXPECT_EQ(spin->text(), c.text);
        // Equal bounds of 0 do not confine the value: the camera cases further down type -25 and
        // 2147483647 into these same edits.
        EXPECT_EQ(spin->MinValue(), 0);
        EXPECT_EQ(spin->MaxValue(), 0);
        EXPECT_EQ(spin->Value(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Stored, WindowControls, ::testing::ValuesIn(kControls), CaseName());

TEST_F(Window, CreatesItsControlsInTheStoredOrder)
{
    // children() lists children in the order they were added, so it shows the order of creation;
    // calling raise() or lower() on a control would change it. Unnamed children and those that are
    // no widgets are left out.
    std::vector<std::string> order;
    for (QObject *child : form->children())
        if (!child->objectName().isEmpty() && child->isWidgetType())
            order.push_back(child->objectName().toStdString());
    std::vector<std::string> expected;
    for (const ControlCase &c : kControls)
        expected.push_back(c.name);
    EXPECT_EQ(order, expected);
}

TEST_F(Window, HasItsStoredCaptionPlaceSizeColourAndFont)
{
    show();
    EXPECT_EQ(form->windowTitle(), "Form1");
    // No window manager on the offscreen platform: the frame adds nothing.
    EXPECT_EQ(form->frameGeometry(), QRect(190, 144, 696, 480));
    EXPECT_EQ(form->palette().color(QPalette::Window), clBtnFace());
    // family() gives the name asked for, whether or not such a font is installed; QFontInfo, used
    // in WindowFont, tells which one was found.
    EXPECT_EQ(form->font().family(), "MS Sans Serif");
    EXPECT_EQ(form->font().pixelSize(), 11);
}

TEST_F(Window, ResizingMovesNothing)
{
    show();
    // The smaller size is held at the form's minimum, as CannotBeMadeSmallerThanItsStoredSize
    // shows; the larger one really stretches the form, and no control may move or grow with it.
    form->resize(300, 200);
    form->resize(1000, 800);
    for (const ControlCase &c : kControls)
        EXPECT_EQ(form->findChild<QWidget *>(c.name)->pos(), c.geometry.topLeft()) << c.name;
    EXPECT_EQ(form->dxdraw->size(), QSize(529, 377));
}

// prepareView makes the view's surface ahead of the form, at the size and with
// the depth buffer the stored description gives it.
TEST_F(Window, TheViewIsPreparedAsTheStoredDescriptionMakesIt)
{
    // Surface and widget are both held to the constants, and the dxdraw row of kControls holds the
    // widget to 529 by 377, so a change to one of them alone fails a test.
    EXPECT_EQ(QSize(form->dxdraw->SurfaceWidth(), form->dxdraw->SurfaceHeight()),
              QSize(TForm1::kViewWidth, TForm1::kViewHeight));
    EXPECT_EQ(form->dxdraw->size(), QSize(TForm1::kViewWidth, TForm1::kViewHeight));
    EXPECT_TRUE(form->dxdraw->Options().testFlag(TDXDraw::doZBuffer));
}

TEST_F(Window, CannotBeMadeSmallerThanItsStoredSize)
{
    show();
    const QSize stored = form->size();
    // resize() itself applies the minimum size, so the result can be read at once without waiting
    // for an event.
    form->resize(300, 200);
    EXPECT_EQ(form->size(), stored) << "every control stays in the window";
    EXPECT_EQ(form->minimumSize(), stored);
}

// The fonts Debian systems fall back to for the window's "MS Sans Serif".
class WindowFont : public Window, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(WindowFont, CaptionsStayWholeInsideTheWindowAtTheirPlaces)
{
    const char *family = GetParam();
    form->setFontName(family);
    // When a family is missing Qt silently substitutes another, and the widths measured below
    // would be that font's; the case is skipped instead.
    if (QFontInfo(form->Label1->font()).family() != family)
        GTEST_SKIP() << family << " is not installed";
    show();
    for (TLabel *label : {form->Label1, form->Label2}) {
        const std::string name = label->objectName().toStdString();
        // right() is left + width - 1. In a form 696 wide, a label starting at 568 may be at most
        // 128 wide: 568 + 128 - 1 = 695.
        EXPECT_LT(label->geometry().right(), form->width()) << name;
        EXPECT_GE(label->width(), label->sizeHint().width()) << name << ": the text is cut";
        EXPECT_EQ(label->font().family(), family) << name;
        EXPECT_EQ(label->font().pixelSize(), 11) << name;
    }
    EXPECT_EQ(form->Label1->pos(), QPoint(568, 184));
    EXPECT_EQ(form->Label2->pos(), QPoint(568, 64));
    // This family alone is held to the form's own stretch. With DejaVu Sans the labels' stretch is
    // left open, as long as the text is whole, 11 pixels high and inside the window.
    if (std::strcmp(family, "Liberation Sans") == 0) {
        // The font the window is drawn in when Liberation is there: as it always was.
        EXPECT_EQ(form->Label1->font().stretch(), form->font().stretch());
        EXPECT_EQ(form->Label2->font().stretch(), form->font().stretch());
    }
}

INSTANTIATE_TEST_SUITE_P(Fallbacks, WindowFont, ::testing::Values("Liberation Sans", "DejaVu Sans"),
                         [](const auto &row) {
                             std::string name = row.param;
                             // A test's name may hold letters, digits and underscores but no
                             // spaces, so "Liberation Sans" becomes "LiberationSans".
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });

TEST_F(Window, FocusStartsOnTheButtonAndTabRunsThroughTheSpinEditsInOrder)
{
    show();
    // focusWidget() is null until the application has an active window, so the focus checks must
    // wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(QApplication::focusWidget(), form->Button1);

    const std::vector<TSpinEdit *> order{form->s1, form->s2, form->s3, form->s4, form->s5,
                                         form->s6, form->sx, form->sy, form->sz};
    for (TSpinEdit *spin : order) {
        // The key goes to whichever widget holds the focus now, so each step starts where the last
        // one ended, as for a user.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), spin) << spin->objectName().toStdString();
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->Button1) << "the view is no tab stop";
}

TEST_F(Window, LoadingAndShowingRaiseNoCameraChange)
{
    show();
    // Looks through the whole log, from before the window was shown. The parenthesis matters:
    // "SetRenderMode(" is logged during set-up and must not count as a render.
    for (const recording::Call &call : log->calls())
        EXPECT_EQ(call.text.find("Render("), std::string::npos) << call.text;
}

TEST_F(Window, InitialisationBuildsTheLitBoxInOrder)
{
    // The handler on its own, on a freshly initialised view.
    QObject::disconnect(form->dxdraw, &TDXDraw::OnInitialize, form.get(), nullptr);
    // Must come after the disconnect: showing initialises the view, and a connected handler would
    // build the box once here and again in the direct call below.
    show();
    // Taken after show(), so the view's own set-up calls, which include making the scene and
    // camera frames, stay out of the comparison.
    const size_t start = log->calls().size();
    form->dxdrawInitialize(form->dxdraw);
    const std::vector<std::string> calls = callsSince(start);

    const std::string S = scene(), C = camera();
    const std::vector<std::string> before{
        "d3drm.CreateFrame(" + S + ", frame3)",
        "d3drm.CreateFrame(" + S + ", frame4)",
        "d3drm.CreateMeshBuilder(mesh1)",
        C + ".SetPosition(" + S + ", 2, 7, 0)",
        C + ".SetOrientation(" + S + ", 0, 0, 0, 0, 0, 0)",
        "d3drm.CreateLightRGB(0, 0.2, 0.2, 0.2, light1)",
        S + ".AddLight(light1)",
        "d3drm.CreateLightRGB(3, 0.6, 0.6, 0.6, light2)",
        "frame4.AddLight(light2)",
    };
    const std::vector<std::string> after{
        "frame3.SetPosition(" + S + ", 0, 0, 15)",
        "frame3.SetOrientation(" + S + ", 0, 0, 1, 0, 1, 0)",
        "frame3.SetRotation(" + S + ", 0.5, 1, -0.75, 0.5)",
        "frame3.AddVisual(mesh1)",
    };
    // 9 + 30 + 4 = 43 calls. The 30 are six faces created, at 9 to 14, then four vertices for
    // each, at 15 to 38. ASSERT, because the fixed indices below would run past the end of a
    // shorter list.
    ASSERT_EQ(calls.size(), before.size() + 30 + after.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 9), before);
    EXPECT_EQ(calls[9], "mesh1.CreateFace(face1)");
    EXPECT_EQ(calls[15], "face1.AddVertex(-2, -2, -1)");
    EXPECT_EQ(calls[38], "face6.AddVertex(2, 2, -1)");
    EXPECT_EQ(std::vector<std::string>(calls.end() - 4, calls.end()), after);

    // The values are the singles nearest 0.2 and 0.6, bit for bit.
    const auto &ambient = log->calls()[start + 5].value;
    // Entries 5 and 7 of `before` are the two CreateLightRGB calls. The text shows rounded
    // numbers, so the singles themselves are compared, and exactly.
    EXPECT_EQ(ambient, (std::vector<D3DVALUE>{0.2f, 0.2f, 0.2f}));
    const auto &directional = log->calls()[start + 7].value;
    EXPECT_EQ(directional, (std::vector<D3DVALUE>{0.6f, 0.6f, 0.6f}));

    // Only the scene holds what the handler made.
    for (const char *name : {"frame3", "frame4", "mesh1", "light1", "light2"}) {
        ASSERT_NE(log->object(name), nullptr) << name;
        // The handler's own references must be gone when it returns; a count of 2 would mean that
        // something besides the scene still holds the object.
        EXPECT_EQ(log->object(name)->refCount(), 1u) << name;
    }
}

class DeviceSetUp : public Window, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        // Before the base's SetUp, which copies the flag to the platform before it makes the
        // driver; set afterwards, it would not reach the platform.
        hardware = GetParam();
        Window::SetUp();
    }
};

TEST_P(DeviceSetUp, FiltersTexturesOnlyOnHardwareAndAlwaysBlendsTransparency)
{
    show();
    const auto calls = log->texts();
    const auto has = [&](const std::string &text) {
        return std::find(calls.begin(), calls.end(), text) != calls.end();
    };
    // Compared with the flag, not just expected true: on a software device the call must be
    // absent.
    EXPECT_EQ(has("device1.SetTextureQuality(1)"), hardware);
    EXPECT_TRUE(has("device1.SetRenderMode(1)"));
    EXPECT_EQ(form->dxdraw->OptionsInEffect().testFlag(TDXDraw::doHardware), hardware);
}

INSTANTIATE_TEST_SUITE_P(Device, DeviceSetUp, ::testing::Bool(), [](const auto &testInfo) {
    return testInfo.param ? "Hardware" : "Software";
});

// The texts go position first, then orientation, unlike the tab order, which starts at s1.
// position and orientation are the values expected at the camera, a tenth of what is typed.
struct CameraCase
{
    const char *name;
    const char *texts[9]; // sx, sy, sz, s1 ... s6
    std::vector<D3DVALUE> position;
    std::vector<D3DVALUE> orientation;
};

// "$10" is read as hexadecimal, 16, and so gives 1.6. Text that is no whole number, such as "1.5",
// "5-" or an empty edit, counts as 0. The largest value, 2147483647, is 214748364.7 in tenths;
// singles lie 16 apart there, so the nearest is 214748368.
const CameraCase kCameraCases[] = {
    {"OneTenthIsTheNearestSingle",
     {"1", "0", "0", "0", "0", "0", "0", "0", "0"},
     {0.1f, 0, 0},
     {0, 0, 0, 0, 0, 0}},
    {"NegativeTwentyFive",
     {"0", "-25", "0", "0", "0", "0", "0", "0", "0"},
     {0, -2.5f, 0},
     {0, 0, 0, 0, 0, 0}},
    {"DefaultOrientation",
     {"0", "0", "0", "0", "0", "10", "0", "10", "0"},
     {0, 0, 0},
     {0, 0, 1, 0, 1, 0}},
    {"EveryControlInItsPlace",
     {"1", "2", "3", "4", "5", "6", "7", "8", "9"},
     {0.1f, 0.2f, 0.3f},
     {0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f}},
    {"LargestValuesRoundOnceToSingle",
     {"2147483647", "-2147483648", "$10", "0", "0", "0", "0", "0", "0"},
     {214748364.7f, -214748364.8f, 1.6f},
     {0, 0, 0, 0, 0, 0}},
    {"UnreadableTextReadsAsZero",
     {"5-", "-", "", "1.5", "x", "0x", "", "", ""},
     {0, 0, 0},
     {0, 0, 0, 0, 0, 0}},
};

class CameraControls : public Window, public ::testing::WithParamInterface<CameraCase>
{
};

TEST_P(CameraControls, PassTheValuesInTenthsToTheCamera)
{
    show();
    const CameraCase &c = GetParam();
    TSpinEdit *spins[] = {form->sx, form->sy, form->sz, form->s1, form->s2,
                          form->s3, form->s4, form->s5, form->s6};
    for (int i = 0; i < 9; ++i)
        spins[i]->setText(c.texts[i]);

    // Noted after the texts are set, so whatever calls those changes caused are not counted; the
    // five checked come from UpdateCamera alone.
    const size_t start = log->calls().size();
    form->UpdateCamera();
    const auto &calls = log->calls();
    const std::string C = camera(), S = scene();
    ASSERT_EQ(calls.size() - start, 5u);
    // rfind with position 0 looks at the start of the string and nowhere else, so this is a test
    // for a prefix. The numbers are compared through `value`, as exact singles.
    EXPECT_EQ(calls[start].text.rfind(C + ".SetPosition(" + S + ", ", 0), 0u) << calls[start].text;
    EXPECT_EQ(calls[start].value, c.position);
    EXPECT_EQ(calls[start + 1].text.rfind(C + ".SetOrientation(" + S + ", ", 0), 0u);
    EXPECT_EQ(calls[start + 1].value, c.orientation);
    // The picture is drawn whatever the orientation: the rows with six zeros expect these three
    // calls as well.
    EXPECT_EQ(calls[start + 2].text, "viewport1.Clear()");
    EXPECT_EQ(calls[start + 3].text, "viewport1.Render(" + S + ")");
    EXPECT_EQ(calls[start + 4].text, "device1.Update()");
}

INSTANTIATE_TEST_SUITE_P(Values, CameraControls, ::testing::ValuesIn(kCameraCases), CaseName());

class EachCameraControl : public Window, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(EachCameraControl, MovesTheCameraAndRendersOnEveryKeystroke)
{
    show();
    auto *spin = form->findChild<TSpinEdit *>(GetParam());
    ASSERT_NE(spin, nullptr);
    const size_t start = log->calls().size();
    // End puts the cursor behind the "0" and must cause no call of its own. The five calls all
    // belong to the 5: position, orientation, clear, render, update, in the order CameraControls
    // checks.
    QTest::keyClick(spin->lineEdit(), Qt::Key_End);
    QTest::keyClick(spin->lineEdit(), Qt::Key_5);
    const auto calls = callsSince(start);
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].rfind(camera() + ".SetPosition(", 0), 0u);
    EXPECT_EQ(calls[4], "device1.Update()");
}

INSTANTIATE_TEST_SUITE_P(Controls, EachCameraControl,
                         ::testing::Values("sx", "sy", "sz", "s1", "s2", "s3", "s4", "s5", "s6"),
                         [](const auto &testInfo) { return std::string(testInfo.param); });

TEST_F(Window, RenderAndFlipRendersOncePerClick)
{
    show();
    const size_t start = log->calls().size();
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    // Three calls and no SetPosition or SetOrientation: the button draws the scene again but
    // leaves the camera as it is.
    EXPECT_EQ(callsSince(start),
              (std::vector<std::string>{"viewport1.Clear()", "viewport1.Render(" + scene() + ")",
                                        "device1.Update()"}));
}

TEST_F(Window, AfterAFailedInitialisationTheControlsDoNothingAndFailNothing)
{
    // Set before Initialize(), and the window is not shown, so the direct call below is the first
    // attempt to initialise.
    m_driver->setLibraryMissing(true);
    EXPECT_THROW(form->dxdraw->Initialize(), std::exception);
    // The rest of the test rests on this: UpdateCamera and the button must cope with a camera that
    // is null.
    ASSERT_EQ(form->dxdraw->Camera(), nullptr);
    form->sx->setText("5");
    form->UpdateCamera();
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    // The whole log, not a part from a mark: setting the driver, the failed start, the typed value
    // and the click together may leave this one line.
    EXPECT_EQ(log->texts(), std::vector<std::string>{"driver.loadRetainedMode() failed"})
        << "nothing past the attempt to load";
}

TEST_F(Window, DestroyingTheWindowReleasesTheWholeScene)
{
    show();
    // Makes sure there was something to release, or the zero at the end would prove nothing.
    ASSERT_GT(log->liveObjects(), 0);
    // The fixture holds its own share of the log, so the count can still be read after the form
    // and its view are gone.
    form.reset();
    EXPECT_EQ(log->liveObjects(), 0);
}

} // namespace
