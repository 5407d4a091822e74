/*
 * Counts how often a button raises OnClick for a given piece of mouse or keyboard input. Each row
 * of clickCases holds a function that acts on a fresh, shown button and the number of clicks that
 * must follow; the parameterised test collects the sender of each signal and compares. A separate
 * test puts the button in a dialog beside a line edit, where Enter in the edit must leave it
 * alone.
 */
#include "CaseName.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <toolkit/TButton.h>

namespace {

using rows::PrintTo;

struct ClickCase
{
    const char *name;
    std::function<void(TButton &)> act;
    int expectedClicks;
};

class ButtonInput : public ::testing::TestWithParam<ClickCase>
{
};

TEST_P(ButtonInput, RaisesOnClickOncePerClickSpaceOrPlainEnter)
{
    QWidget window;
    auto *button = new TButton(&window); // owned by window
    button->setText("Render + Flip");
    button->setGeometry(10, 10, 81, 33);
    // The senders serve two checks: their number is the click count, and each must be the button
    // itself.
    std::vector<QObject *> senders;
    QObject::connect(button, &TButton::OnClick,
                     [&senders](QObject *sender) { senders.push_back(sender); });
    window.show();

    GetParam().act(*button);

    EXPECT_EQ(int(senders.size()), GetParam().expectedClicks);
    for (QObject *sender : senders)
        EXPECT_EQ(sender, button);
}

void key(TButton &b, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QTest::keyClick(&b, k, m);
}

const ClickCase clickCases[] = {
    {"LeftClick", [](TButton &b) { QTest::mouseClick(&b, Qt::LeftButton); }, 1},
    {"TwoLeftClicks",
     [](TButton &b) {
         QTest::mouseClick(&b, Qt::LeftButton);
         QTest::mouseClick(&b, Qt::LeftButton);
     },
     2},
    {"RightClick", [](TButton &b) { QTest::mouseClick(&b, Qt::RightButton); }, 0},
    {"ReleasedOutside",
     [](TButton &b) {
         // The press lands on the button's centre and the release 20 pixels beyond its top left
         // corner, so the pair makes no click.
         QTest::mousePress(&b, Qt::LeftButton);
         QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(-20, -20));
     },
     0},
    {"Space", [](TButton &b) { key(b, Qt::Key_Space); }, 1},
    {"Return", [](TButton &b) { key(b, Qt::Key_Return); }, 1},
    {"KeypadEnter", [](TButton &b) { key(b, Qt::Key_Enter, Qt::KeypadModifier); }, 1},
    {"ShiftReturn", [](TButton &b) { key(b, Qt::Key_Return, Qt::ShiftModifier); }, 0},
    {"CtrlReturn", [](TButton &b) { key(b, Qt::Key_Return, Qt::ControlModifier); }, 0},
    {"AltReturn", [](TButton &b) { key(b, Qt::Key_Return, Qt::AltModifier); }, 0},
    {"ShiftKeypadEnter",
     [](TButton &b) { key(b, Qt::Key_Enter, Qt::KeypadModifier | Qt::ShiftModifier); }, 0},
    {"OtherKey", [](TButton &b) { key(b, Qt::Key_A); }, 0},
};

INSTANTIATE_TEST_SUITE_P(Input, ButtonInput, ::testing::ValuesIn(clickCases), CaseName());

TEST(ButtonInDialog, IsNeverTheDefaultSoEnterElsewhereDoesNotClickIt)
{
    QDialog dialog;
    auto *button = new TButton(&dialog); // owned by dialog
    auto *edit = new QLineEdit(&dialog);
    edit->move(0, 50);
    int clicks = 0;
    QObject::connect(button, &TButton::OnClick, [&clicks] { ++clicks; });
    dialog.show();

    // A QDialog answers Enter by clicking its default button, and a QPushButton in a dialog is
    // autoDefault unless told otherwise, so both properties must be off.
    EXPECT_FALSE(button->isDefault());
    EXPECT_FALSE(button->autoDefault());
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(clicks, 0);
}

} // namespace
