/*
 * Puts a real TForm on the screen and compares what Qt reports with what was stored: outer and
 * client geometry, smallest size, background, font, the first-paint callback and the keys that
 * close it. Stored values go in through properties or setOuterGeometry, and the tests that read a
 * frame or pixels first wait until the window is exposed. The key cases are a parameterised suite
 * whose fixture puts the focus in a spin edit.
 */
#include "CaseName.h"
#include "EventCounter.h"
#include "QtPrinting.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <toolkit/Colors.h>
#include <toolkit/TForm.h>
#include <toolkit/TSpinEdit.h>

namespace {

using rows::PrintTo;

// setProperty returns true just for a declared property, so a name that TForm lacks fails here
// instead of turning into a dynamic property. A failed ASSERT leaves this helper, not the test
// that called it.
void setStoredGeometry(TForm &form)
{
    ASSERT_TRUE(form.setProperty("Left", 190));
    ASSERT_TRUE(form.setProperty("Top", 144));
    ASSERT_TRUE(form.setProperty("Width", 696));
    ASSERT_TRUE(form.setProperty("Height", 480));
}

// Qt's offscreen platform draws a thin frame of its own, as a window manager would.
TEST(Form, StoredOuterGeometryIncludesTheFrame)
{
    TForm form;
    setStoredGeometry(form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    const QMargins frame = form.windowHandle()->frameMargins();
    if (frame.isNull())
        GTEST_SKIP() << "this platform frames no window; the frameless case covers it";
    EXPECT_EQ(form.frameGeometry(), QRect(190, 144, 696, 480));
    // Subtracting margins moves the corner in and shrinks the size: a frame 2 pixels wide all
    // round would leave 692 by 476 at (192, 146).
    EXPECT_EQ(form.geometry(), QRect(190, 144, 696, 480) - frame);
    EXPECT_EQ(form.outerGeometry(), QRect(190, 144, 696, 480));
    EXPECT_EQ(form.property("Width").toInt(), 696);
}

TEST(Form, WithoutAFrameTheClientAreaIsTheWholeWindow)
{
    TForm form;
    // Set before show(), since changing window flags hides a window that is already visible.
    form.setWindowFlag(Qt::FramelessWindowHint);
    setStoredGeometry(form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    EXPECT_EQ(form.frameGeometry(), QRect(190, 144, 696, 480));
    EXPECT_EQ(form.geometry(), QRect(190, 144, 696, 480));
}

TEST(Form, OuterGeometrySetWhileShownAppliesAtOnce)
{
    TForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.setOuterGeometry(QRect(30, 40, 300, 200));
    EXPECT_EQ(form.frameGeometry(), QRect(30, 40, 300, 200));
}

TEST(Form, BackgroundIsButtonFace)
{
    TForm form;
    form.setOuterGeometry(QRect(0, 0, 120, 80));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(clBtnFace(), QGuiApplication::palette().color(QPalette::Button));
    EXPECT_EQ(form.grab().toImage().pixelColor(60, 40), clBtnFace());
}

TEST(Form, CannotBeMadeSmallerThanItsStoredSize)
{
    TForm form;
    setStoredGeometry(form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QSize stored = form.size(); // the client area the stored outer size leaves
    EXPECT_EQ(form.minimumSize(), stored);
    // Below the minimum, so QWidget::resize holds it at the stored client size.
    form.resize(300, 200);
    EXPECT_EQ(form.size(), stored);
    form.resize(800, 600);
    EXPECT_EQ(form.size(), QSize(800, 600)) << "it can grow";
    // The old minimum has to give way first, or the window could not get below 696 by 480.
    form.setOuterGeometry(QRect(0, 0, 320, 240)); // a smaller stored size is a new floor
    EXPECT_EQ(form.frameGeometry().size(), QSize(320, 240));
}

TEST(Form, ResizingMovesNoChild)
{
    TForm form;
    auto *child = new QPushButton(&form); // owned by form
    child->setGeometry(568, 24, 81, 33);
    form.setOuterGeometry(QRect(0, 0, 696, 480));
    form.show();
    // Asks for less width than the child needs, which ends at x = 648; without a layout neither
    // this nor the growth below may shift it.
    form.resize(300, 200);
    form.resize(1000, 800);
    EXPECT_EQ(form.layout(), nullptr);
    EXPECT_EQ(child->geometry(), QRect(568, 24, 81, 33));
    EXPECT_EQ(form.size(), QSize(1000, 800));
}

TEST(Form, FontNameAndNegativeHeightGiveTheFontInPixels)
{
    TForm form;
    ASSERT_TRUE(form.setProperty("FontName", "MS Sans Serif"));
    ASSERT_TRUE(form.setProperty("FontHeight", -11));
    auto *child = new QPushButton(&form); // owned by form
    EXPECT_EQ(form.font().family(), "MS Sans Serif");
    EXPECT_EQ(form.font().pixelSize(), 11);
    // The button has no font of its own and so inherits the form's.
    EXPECT_EQ(child->font().pixelSize(), 11);
    EXPECT_EQ(form.property("FontHeight").toInt(), -11);
}

// What waits for the window's first paint runs once, right after it; later paints and
// showings run nothing again.
TEST(Form, WhatWaitsForTheFirstPaintRunsOnceRightAfterIt)
{
    TForm form;
    EventCounter paints(QEvent::Paint);
    form.installEventFilter(&paints);
    int runs = 0;
    int paintsBefore = 0;
    form.setOnFirstPaint([&] {
        ++runs;
        // The event filter counts a paint before the form handles it, so 1 here means that the
        // first paint was delivered and a second was not.
        paintsBefore = paints.count;
    });
    QApplication::processEvents();
    EXPECT_EQ(runs, 0) << "not before the window is shown";
    form.show();
    EXPECT_EQ(runs, 0) << "not while it is being shown";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Exposure can be reported before the callback has run, so the test waits for the run itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }));
    EXPECT_EQ(paintsBefore, 1) << "right after the first paint";

    form.repaint();
    form.hide();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

// The keys that close a window, pressed with the focus in a control that has keys of
// its own (a spin edit's line edit takes Ctrl+Z, Home ...).
struct CloseKeyCase
{
    const char *name;
    QKeySequence keys;
    bool closes;
};

class FormKeys : public ::testing::TestWithParam<CloseKeyCase>
{
protected:
    void SetUp() override
    {
        m_spin = new TSpinEdit(&m_form); // owned by m_form
        m_form.setOuterGeometry(QRect(0, 0, 200, 100));
        m_form.show();
        m_form.activateWindow();
        // Keyboard focus needs an active window; without the wait the focus could still be
        // elsewhere when the keys are sent.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_form));
        m_spin->setFocus(Qt::TabFocusReason);
    }

    TForm m_form;
    TSpinEdit *m_spin = nullptr;
};

TEST_P(FormKeys, CloseTheWindowOrLeaveItOpen)
{
    const CloseKeyCase &c = GetParam();
    QTest::keySequence(m_spin, c.keys);
    EXPECT_EQ(m_form.isVisible(), !c.closes);
    // A new spin edit shows "0", so other text here would mean that a key had edited it.
    EXPECT_EQ(m_spin->text(), "0") << "no key went into the spin edit";
}

const CloseKeyCase kCloseKeys[] = {
    {"CtrlW", QKeySequence(Qt::CTRL | Qt::Key_W), true},
    {"Escape", QKeySequence(Qt::Key_Escape), false},
};

INSTANTIATE_TEST_SUITE_P(Keys, FormKeys, ::testing::ValuesIn(kCloseKeys), CaseName());

} // namespace
