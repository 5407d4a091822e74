// The view with the keyboard focus: a frame shows where the focus is, around the view and
// outside its picture, and assistive technology meets a canvas that says which keys it takes.

#include "RecordedViewFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <display/TDXDraw.h>
#include <gtest/gtest.h>

namespace {

class FocusedView : public RecordedViewFixture
{
protected:
    void SetUp() override
    {
        RecordedViewFixture::SetUp();
        other = new QLineEdit(window.get()); // owned by the window
        other->setGeometry(568, 24, 81, 22);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        view->Initialize();
        view->Render();
        view->Flip();
        other->setFocus();
    }

    QImage shot() { return window->grab().toImage(); }

    QLineEdit *other = nullptr;
};

TEST_F(FocusedView, ShowsAFrameAroundItWithoutChangingAPixelOfItsPicture)
{
    const QImage unfocused = shot();
    view->setFocus(Qt::ShortcutFocusReason);
    const QImage focused = shot();
    ASSERT_EQ(focused.size(), unfocused.size());

    const QRect picture = view->geometry();
    const QRect around = picture.adjusted(-2, -2, 2, 2);
    int ring = 0;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x) {
            // The control that had the focus shows it no more.
            if (focused.pixel(x, y) == unfocused.pixel(x, y) || other->geometry().contains(x, y))
                continue;
            ASSERT_FALSE(picture.contains(x, y)) << "the picture changed at " << x << ", " << y;
            ASSERT_TRUE(around.contains(x, y)) << "beyond the frame at " << x << ", " << y;
            ++ring;
        }
    // Every side of the frame shows.
    EXPECT_GE(ring, 2 * (picture.width() + picture.height()));
    EXPECT_NE(focused.pixel(picture.left() - 1, picture.center().y()),
              unfocused.pixel(picture.left() - 1, picture.center().y()));
    EXPECT_NE(focused.pixel(picture.center().x(), picture.bottom() + 1),
              unfocused.pixel(picture.center().x(), picture.bottom() + 1));

    // A popup of the view's own leaves it the focus to come back to: the frame stays.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(view, &popup);
    EXPECT_EQ(shot(), focused);

    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(shot(), unfocused) << "gone with the focus";
}

TEST_F(FocusedView, IsACanvasDescribedWithTheKeysItTakes)
{
    view->setAccessibleName("3D view");
    view->setAccessibleDescription("The box ahead.");
    view->setAccessibleKeys("Keys: the arrows turn it.");
    QAccessibleInterface *canvas = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->role(), QAccessible::Canvas);
    EXPECT_EQ(canvas->text(QAccessible::Name), "3D view");
    EXPECT_EQ(canvas->text(QAccessible::Description), "The box ahead. Keys: the arrows turn it.");
    EXPECT_TRUE(canvas->state().focusable);
    view->setFocus(Qt::ShortcutFocusReason);
    EXPECT_TRUE(canvas->state().focused);
}

TEST_F(RecordedViewFixture, TakesNoKeysAndSaysNoneBeforeItIsInitialisedOrAfterAFailure)
{
    view->setAccessibleDescription("Not yet.");
    view->setAccessibleKeys("Keys: the arrows turn it.");
    QAccessibleInterface *canvas = QAccessible::queryAccessibleInterface(view);
    EXPECT_EQ(canvas->text(QAccessible::Description), "Not yet.");
    faults->failAt = fault::Step::Root;
    EXPECT_THROW(view->Initialize(), std::exception);
    view->setAccessibleDescription("It failed.");
    EXPECT_EQ(canvas->text(QAccessible::Description), "It failed.");
}

} // namespace
