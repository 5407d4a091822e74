// Where the view's menu is asked for, through the window system as a user's hand gives
// input: a right click released where it was pressed, or the Menu key or Shift+F10 while
// the view has the keys, in every state of the view; never after a right drag, which
// moves the camera, nor while a drag holds the view.

#include "RecordedViewFixture.h"

#include <CaseName.h>
#include <QApplication>
#include <QTest>
#include <ViewHand.h>
#include <display/ViewGesture.h>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

using rows::PrintTo;

// What the view raised: the menu, where and how, and the gestures' kinds.
struct Raised
{
    std::vector<QPoint> menusAt;
    std::vector<bool> byKeys;
    std::vector<display::ViewGesture::Kind> gestures;
};

class ViewMenuRequest : public RecordedViewFixture
{
protected:
    void SetUp() override
    {
        RecordedViewFixture::SetUp();
        QObject::connect(view, &TDXDraw::OnContextPopup, view,
                         [this](QObject *sender, const QPoint &at, bool keys) {
                             EXPECT_EQ(sender, view);
                             raised.menusAt.push_back(at);
                             raised.byKeys.push_back(keys);
                         });
        QObject::connect(view, &TDXDraw::OnGesture, view,
                         [this](QObject *, const display::ViewGesture &gesture) {
                             raised.gestures.push_back(gesture.kind);
                         });
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void send(const std::vector<HandInput> &inputs) { ViewHand(view).send(inputs); }

    Raised raised;
};

struct RequestCase
{
    const char *name;
    std::vector<HandInput> inputs;
    std::optional<QPoint> menuAt; // nothing: no menu
    bool byKeys = false;
};

const RequestCase kRequests[] = {
    {"AStillRightClick",
     {press({200, 150}, Qt::RightButton), release({200, 150}, Qt::RightButton)},
     QPoint(200, 150)},
    {"ARightClickThatJittersUnderTwoPixels",
     {press({200, 150}, Qt::RightButton), moveTo({201, 151}), release({201, 151}, Qt::RightButton)},
     QPoint(201, 151)},
    {"TheMenuKey", {key(Qt::Key_Menu)}, QPoint(264, 188), true},
    {"ShiftF10", {key(Qt::Key_F10, Qt::ShiftModifier)}, QPoint(264, 188), true},
    {"ARightDrag",
     {press({200, 150}, Qt::RightButton), moveTo({230, 170}), release({230, 170}, Qt::RightButton)},
     std::nullopt},
    {"ARightDragBackToItsStart",
     {press({200, 150}, Qt::RightButton), moveTo({230, 170}), moveTo({200, 150}),
      release({200, 150}, Qt::RightButton)},
     std::nullopt},
    {"ARightClickDuringALeftDrag",
     {press({200, 150}), moveTo({230, 170}), press({230, 170}, Qt::RightButton),
      release({230, 170}, Qt::RightButton), release({230, 170})},
     std::nullopt},
    {"ALeftClick", {press({200, 150}), release({200, 150})}, std::nullopt},
    {"F10Alone", {key(Qt::Key_F10)}, std::nullopt},
    {"CtrlShiftF10", {key(Qt::Key_F10, Qt::ShiftModifier | Qt::ControlModifier)}, std::nullopt},
};

class ViewMenuRequestCase : public ViewMenuRequest,
                            public ::testing::WithParamInterface<RequestCase>
{
};

TEST_P(ViewMenuRequestCase, AsksForTheMenuOnlyForAStillRightClickOrItsKeys)
{
    // In every state: before the set-up as after it.
    for (const bool initialised : {false, true}) {
        if (initialised)
            view->Initialize();
        view->setFocus();
        raised = {};
        send(GetParam().inputs);
        if (GetParam().menuAt) {
            EXPECT_EQ(raised.menusAt, std::vector<QPoint>{*GetParam().menuAt}) << initialised;
            EXPECT_EQ(raised.byKeys, std::vector<bool>{GetParam().byKeys});
        } else {
            EXPECT_TRUE(raised.menusAt.empty()) << initialised;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, ViewMenuRequestCase, ::testing::ValuesIn(kRequests), CaseName());

TEST_F(ViewMenuRequest, AStillRightClickMovesNothingAndARightDragMovesWithoutAMenu)
{
    view->Initialize();
    send({press({200, 150}, Qt::RightButton), release({200, 150}, Qt::RightButton)});
    EXPECT_TRUE(raised.gestures.empty());
    // The click left the drag's state as it was: the next drag is a drag.
    send({press({200, 150}, Qt::RightButton), moveTo({230, 170}),
          release({230, 170}, Qt::RightButton)});
    EXPECT_EQ(raised.gestures,
              (std::vector<display::ViewGesture::Kind>{display::ViewGesture::Kind::Move,
                                                       display::ViewGesture::Kind::End}));
    EXPECT_EQ(raised.menusAt.size(), 1u);
}

TEST_F(ViewMenuRequest, TheKeysAskForNothingWhileADragHoldsTheView)
{
    view->Initialize();
    view->setFocus();
    send({press({200, 150}), moveTo({230, 170}), key(Qt::Key_Menu),
          key(Qt::Key_F10, Qt::ShiftModifier), release({230, 170})});
    EXPECT_TRUE(raised.menusAt.empty());
    send({key(Qt::Key_Menu)});
    EXPECT_EQ(raised.menusAt.size(), 1u) << "once the drag is over";
}

TEST_F(ViewMenuRequest, AClickWhoseReleaseComesAfterTheFocusWentAsksForNothing)
{
    view->Initialize();
    view->setFocus();
    send({press({200, 150}, Qt::RightButton)});
    view->clearFocus();
    send({release({200, 150}, Qt::RightButton)});
    EXPECT_TRUE(raised.menusAt.empty());
}

} // namespace
