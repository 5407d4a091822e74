// The window as a screen reader user meets it, read through Qt's accessibility
// interfaces as its AT-SPI bridge reads them: a frame, spin buttons with values
// in the groups their captions name; a value set through them moves the camera;
// and the view's description, told and announced once the hand rests, when and only
// when it changes.

#include "RecordingWindow.h"

#include <ActiveAccessibility.h>
#include <HandRests.h>
#include <QAccessible>
#include <QLineEdit>
#include <QString>
#include <ViewHand.h>
#include <algorithm>
#include <limits>
#include <string>
#include <toolkit/DescriptionAnnouncer.h>
#include <toolkit/TButton.h>
#include <toolkit/TLabel.h>
#include <toolkit/TSpinEdit.h>
#include <vector>

namespace {

using AccessibleWindow = RecordingWindow;

QAccessibleInterface *face(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

std::vector<std::string> childrenOf(QAccessibleInterface *face)
{
    std::vector<std::string> children;
    for (int i = 0; i < face->childCount(); ++i)
        children.push_back(face->child(i)->object()->objectName().toStdString());
    return children;
}

// The unit is said once, by the group, as a screen reader enters it; each spin edit by its
// own short name.
TEST_F(AccessibleWindow, IsAFrameNamedByItsCaptionHoldingTheControlsAndTwoGroups)
{
    QAccessibleInterface *window = face(form.get());
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "Form1");
    EXPECT_EQ(childrenOf(window),
              (std::vector<std::string>{"Label1", "Label2", "dxdraw", "Button1"}));
    for (QWidget *caption :
         {static_cast<QWidget *>(form->Label1), static_cast<QWidget *>(form->Label2)})
        EXPECT_EQ(face(caption)->role(), QAccessible::Grouping);
    EXPECT_EQ(face(form->Label2)->text(QAccessible::Name), "Camera position, in tenths of a unit");
    EXPECT_EQ(childrenOf(face(form->Label2)), (std::vector<std::string>{"sx", "sy", "sz"}));
    EXPECT_EQ(face(form->Label1)->text(QAccessible::Name),
              "Camera orientation, in tenths of a unit");
    EXPECT_EQ(childrenOf(face(form->Label1)),
              (std::vector<std::string>{"s1", "s2", "s3", "s4", "s5", "s6"}));
    for (TSpinEdit *spin : form->findChildren<TSpinEdit *>())
        EXPECT_TRUE(face(spin)->relations(QAccessible::Label).isEmpty())
            << spin->objectName().toStdString() << ": its group names it once";
}

TEST_F(AccessibleWindow, EverySpinEditIsASpinButtonWithTheWhole32BitRange)
{
    for (TSpinEdit *spin : form->findChildren<TSpinEdit *>()) {
        const std::string name = spin->objectName().toStdString();
        QAccessibleInterface *button = face(spin);
        EXPECT_EQ(button->role(), QAccessible::SpinBox) << name;
        EXPECT_EQ(button->text(QAccessible::Name), spin->accessibleName()) << name;
        EXPECT_EQ(button->text(QAccessible::Value), "0") << name;
        QAccessibleValueInterface *value = button->valueInterface();
        ASSERT_NE(value, nullptr) << name;
        EXPECT_EQ(value->currentValue().toInt(), 0) << name;
        EXPECT_EQ(value->minimumValue().toInt(), std::numeric_limits<int>::min()) << name;
        EXPECT_EQ(value->maximumValue().toInt(), std::numeric_limits<int>::max()) << name;
        EXPECT_EQ(value->minimumStepSize().toInt(), 1) << name;
    }
}

TEST_F(AccessibleWindow, AValueSetThroughTheSpinButtonMovesTheCameraOnce)
{
    show();
    const size_t start = log->calls().size();
    face(form->sy)->valueInterface()->setCurrentValue(-25);
    EXPECT_EQ(form->sy->text(), "-25");
    const auto &calls = log->calls();
    ASSERT_EQ(calls.size() - start, 5u) << "one camera update, one picture";
    EXPECT_EQ(calls[start].text.rfind(camera() + ".SetPosition(" + scene() + ", ", 0), 0u);
    EXPECT_EQ(calls[start].value, (std::vector<D3DVALUE>{0, -2.5f, 0}));
    EXPECT_EQ(calls[start + 4].text, "device1.Update()");

    face(form->sy)->valueInterface()->setCurrentValue(-25);
    EXPECT_EQ(log->calls().size() - start, 5u) << "the value it already has moves nothing";
}

TEST_F(AccessibleWindow, TheIncreaseActionMovesTheCameraLikeTheUpKey)
{
    show();
    const size_t start = log->calls().size();
    face(form->sz)->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(form->sz->text(), "1");
    ASSERT_EQ(log->calls().size() - start, 5u);
    EXPECT_EQ(log->calls()[start].value, (std::vector<D3DVALUE>{0, 0, 0.1f}));
}

// The view's description through the recording double, whose viewport has the
// default field and front plane and a back plane at 100.
class ViewAnnouncement : public RecordingWindow
{
protected:
    void SetUp() override
    {
        RecordingWindow::SetUp();
        if (!accessibility::activate())
            GTEST_SKIP() << "this platform has no accessibility to turn on";
        show();
        face(form->dxdraw); // a client has asked for it
        accessibility::clear();
    }

    // Told as a change of the view's description, and spoken as its notification.
    int announced() const
    {
        const int told = accessibility::count(form->dxdraw, QAccessible::DescriptionChanged);
        const int shown = accessibility::count(announcer(), QAccessible::ObjectShow);
        EXPECT_EQ(told, shown);
        return told;
    }
    DescriptionAnnouncer *announcer() const
    {
        return form->dxdraw->findChild<DescriptionAnnouncer *>();
    }
    // What the camera sees, as the view says it (the keys it takes follow).
    // What the notification said last.
    std::string said() const
    {
        return face(announcer())->text(QAccessible::Description).toStdString();
    }
    std::string description() const { return form->dxdraw->accessibleDescription().toStdString(); }

    // Looking along +z from (0, 0, z), in tenths.
    void standAt(const char *z)
    {
        form->s3->setText("10");
        form->s5->setText("10");
        form->sz->setText(z);
        form->UpdateCamera();
    }
};

TEST_F(ViewAnnouncement, IsToldOnceTheHandRestsAndOnlyWhenTheDescriptionChanges)
{
    EXPECT_EQ(description(), "What the camera sees. Nothing has been drawn yet.");
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_EQ(announced(), 0) << "not before the rest";
    handRests(form.get());
    const std::string first = description();
    EXPECT_EQ(first, "What the camera sees: the box at the bottom, filling about 4% of the view, "
                     "showing its front and top faces.");
    EXPECT_EQ(announced(), 1);

    QTest::mouseClick(form->Button1, Qt::LeftButton); // the same picture again
    handRests(form.get());
    EXPECT_EQ(announced(), 1);

    standAt("0");
    handRests(form.get());
    EXPECT_EQ(description(), "What the camera sees: the box in the centre, filling about 6% of "
                             "the view, showing its front face.");
    EXPECT_EQ(announced(), 2);
    standAt("1"); // a tenth nearer: the same words
    handRests(form.get());
    EXPECT_EQ(announced(), 2);
    standAt("160");
    handRests(form.get());
    EXPECT_EQ(description(), "What the camera sees: nothing. The camera is inside the box.");
    EXPECT_EQ(announced(), 3);
}

// What a gesture step sends to assistive technology: nothing while the hand moves (each
// step rewrites several spin edits, none of them the focus); once it rests, each changed
// value once and the view's new description.
TEST_F(ViewAnnouncement, AGestureSendsNothingPerStepAndEachChangedValueOnceAtRest)
{
    standAt("0");
    handRests(form.get());
    std::vector<QString> before;
    std::vector<TSpinEdit *> spins{form->sx, form->sy, form->sz, form->s1, form->s2,
                                   form->s3, form->s4, form->s5, form->s6};
    for (TSpinEdit *spin : spins)
        before.push_back(spin->text());
    // A drag round the box, step by step, and the keys on the view it leaves focused.
    ViewHand hand(form->dxdraw);
    hand.send(press({264, 188}));
    accessibility::clear();
    std::vector<size_t> perStep;
    for (int x = 274; x <= 364; x += 10) {
        hand.send(moveTo({double(x), 188}));
        perStep.push_back(accessibility::sent().size());
        accessibility::clear();
    }
    hand.send(release({364, 188}));
    for (int i = 0; i < 5; ++i) {
        hand.send(key(Qt::Key_Left));
        perStep.push_back(accessibility::sent().size());
        accessibility::clear();
    }
    EXPECT_EQ(perStep, std::vector<size_t>(15, 0));
    EXPECT_EQ(announced(), 0);

    ASSERT_TRUE(handRests(form.get()));
    int changed = 0;
    for (size_t i = 0; i < spins.size(); ++i) {
        const bool differs = spins[i]->text() != before[i];
        changed += differs ? 1 : 0;
        EXPECT_EQ(accessibility::count(spins[i], QAccessible::ValueChanged), differs ? 1 : 0)
            << spins[i]->objectName().toStdString();
        EXPECT_EQ(accessibility::count(spins[i], QAccessible::TextUpdated), differs ? 1 : 0)
            << spins[i]->objectName().toStdString();
    }
    EXPECT_GE(changed, 3);
    // Turned round it, the camera to the left: its left face now shows.
    EXPECT_EQ(announced(), 1);
    EXPECT_EQ(description(), "What the camera sees: the box in the centre, filling about 6% of "
                             "the view, showing its front and left faces.");
}

// A held Up in the focused spin edit: each step tells that spin edit's own new text and
// value at once, as the toolkit's spin box does, and nothing else until the rest.
TEST_F(ViewAnnouncement, AStepOfTheFocusedSpinEditSendsItsOwnChangeAndNothingElse)
{
    standAt("0");
    handRests(form.get());
    form->sz->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(form->sz->hasFocus());
    for (int step = 0; step < 5; ++step) {
        accessibility::clear();
        QTest::keyClick(form->sz, Qt::Key_Up);
        std::vector<std::pair<QObject *, QAccessible::Event>> sent;
        for (const accessibility::Sent &e : accessibility::sent())
            sent.emplace_back(e.object, e.type);
        const std::vector<std::pair<QObject *, QAccessible::Event>> own{
            {form->sz, QAccessible::TextUpdated}, {form->sz, QAccessible::ValueChanged}};
        EXPECT_EQ(sent, own) << "step " << step;
    }
    EXPECT_FALSE(handRests(form.get())) << "five tenths nearer, in the same words: nothing waits";
    EXPECT_EQ(announced(), 0);
}

// Every move is heard once the hand rests: what the camera sees when the words change,
// else what the move did.
TEST_F(ViewAnnouncement, AMoveThatLeavesTheWordsIsConfirmedAtRest)
{
    standAt("0");
    handRests(form.get());
    const std::string ahead = description();
    QTest::mouseClick(form->dxdraw, Qt::LeftButton);
    ASSERT_TRUE(form->dxdraw->hasFocus());
    ViewHand hand(form->dxdraw);
    accessibility::clear();
    hand.send(key(Qt::Key_Left));
    ASSERT_TRUE(handRests(form.get()));
    EXPECT_EQ(description(), ahead) << "the words stay";
    EXPECT_EQ(accessibility::count(announcer(), QAccessible::ObjectShow), 1);
    EXPECT_EQ(said(), "Turned 5 degrees left; 16.0 units from the box's centre.");

    hand.send(key(Qt::Key_Left));
    ASSERT_TRUE(handRests(form.get()));
    EXPECT_EQ(accessibility::count(announcer(), QAccessible::ObjectShow), 2);
    EXPECT_EQ(said(), "What the camera sees: the box in the centre, filling about 6% of the view, "
                      "showing its front and right faces.")
        << "new words: the description alone";

    // Keys that move nothing are heard too, once.
    hand.send(key(Qt::Key_Home));
    handRests(form.get());
    hand.send(key(Qt::Key_Home));
    hand.send(key(Qt::Key_Home));
    ASSERT_TRUE(handRests(form.get()));
    EXPECT_EQ(accessibility::count(announcer(), QAccessible::ObjectShow), 4);
    EXPECT_EQ(said(), "Back at the start; 17.6 units from the box's centre.");
}

// A screen reader speaks what it is told in order: the new value of the focused spin edit
// at once, then, at the rest, what the camera sees now.
TEST_F(ViewAnnouncement, ComesAfterTheValueThatChangedIt)
{
    form->s3->setText("10");
    form->s5->setText("10");
    form->sz->setFocus(Qt::TabFocusReason);
    accessibility::clear();
    QTest::keyClick(form->sz, Qt::Key_Up);
    EXPECT_EQ(accessibility::count(form->sz, QAccessible::ValueChanged), 1) << "at once";
    handRests(form.get());
    const std::vector<accessibility::Sent> sent = accessibility::sent();
    const auto at = [&](QObject *object, QAccessible::Event type) {
        return std::find_if(sent.begin(), sent.end(),
                            [&](const accessibility::Sent &e) {
                                return e.object == object && e.type == type;
                            }) -
               sent.begin();
    };
    const auto value = at(form->sz, QAccessible::ValueChanged);
    const auto shown = at(announcer(), QAccessible::ObjectShow);
    ASSERT_LT(shown, static_cast<long>(sent.size())) << "the new picture was not announced";
    EXPECT_LT(value, shown);
    EXPECT_EQ(announced(), 1);
}

} // namespace
