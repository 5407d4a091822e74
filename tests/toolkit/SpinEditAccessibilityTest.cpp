// What assistive technology meets of the toolkit's widgets, through Qt's
// accessibility interfaces as a screen reader's bridge reads them: the spin edit
// as a spin button with a value, its line edit, a caption with the controls it
// heads, a form as a window.

#include "CaseName.h"
#include "QtPrinting.h"
#include "SpinEditFixture.h"

#include <ActiveAccessibility.h>
#include <QAccessible>
#include <QTest>
#include <cmath>
#include <limits>
#include <toolkit/SpinArrowButton.h>
#include <toolkit/TForm.h>
#include <toolkit/TLabel.h>

namespace {

using rows::PrintTo;

constexpr int int32Min = std::numeric_limits<int>::min();
constexpr int int32Max = std::numeric_limits<int>::max();

class SpinButton : public SpinEditFixture
{
protected:
    QAccessibleInterface *face() { return QAccessible::queryAccessibleInterface(&spin()); }
    QAccessibleValueInterface *value() { return face()->valueInterface(); }
    QAccessibleActionInterface *actions() { return face()->actionInterface(); }
};

TEST_F(SpinButton, IsASpinButtonWithItsTextAndItsPartsAsChildren)
{
    spin().setAccessibleName("Position x");
    spin().setAccessibleDescription("Where it stands");
    spin().setText("-12");
    QAccessibleInterface *button = face();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->role(), QAccessible::SpinBox);
    EXPECT_EQ(button->text(QAccessible::Name), "Position x");
    EXPECT_EQ(button->text(QAccessible::Description), "Where it stands");
    EXPECT_EQ(button->text(QAccessible::Value), "-12");
    EXPECT_TRUE(button->state().focusable);
    EXPECT_TRUE(button->state().editable);
    ASSERT_NE(button->textInterface(), nullptr);
    EXPECT_EQ(button->textInterface()->characterCount(), 3);
    EXPECT_EQ(button->textInterface()->text(0, 3), "-12");
    ASSERT_NE(value(), nullptr);
    EXPECT_EQ(value()->currentValue().toInt(), -12);

    ASSERT_EQ(button->childCount(), 3);
    EXPECT_EQ(button->child(0)->object(), &edit());
    EXPECT_EQ(button->child(0)->role(), QAccessible::EditableText);
    EXPECT_EQ(button->child(1)->object(), spin().upButton());
    EXPECT_EQ(button->child(2)->object(), spin().downButton());
    EXPECT_EQ(button->child(0)->parent(), button);
}

TEST_F(SpinButton, HasTheFocusWhileItsLineEditHasIt)
{
    auto *other = new QLineEdit(&m_window); // owned by m_window
    other->move(10, 50);
    other->show();
    m_window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    other->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(face()->state().focused);
    spin().setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(face()->state().focused);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(&edit())->state().focused);
}

struct RangeCase
{
    const char *name;
    int minValue, maxValue, increment;
    int low, high, step;
};

class SpinButtonRange : public SpinButton, public ::testing::WithParamInterface<RangeCase>
{
};

TEST_P(SpinButtonRange, ReportsTheRangeItsValueCanTake)
{
    const RangeCase &c = GetParam();
    spin().setMinValue(c.minValue);
    spin().setMaxValue(c.maxValue);
    spin().setIncrement(c.increment);
    EXPECT_EQ(value()->minimumValue().toInt(), c.low);
    EXPECT_EQ(value()->maximumValue().toInt(), c.high);
    EXPECT_EQ(value()->minimumStepSize().toInt(), c.step);
}

const RangeCase kRanges[] = {
    {"NoBoundsIsThe32BitRange", 0, 0, 1, int32Min, int32Max, 1},
    {"EqualNonZeroBoundsAreNoBoundsEither", 7, 7, 1, int32Min, int32Max, 1},
    {"Bounds", -5, 10, 1, -5, 10, 1},
    {"BoundsGivenTheWrongWayRound", 10, -5, 1, -5, 10, 1},
    {"Increment", 0, 0, 5, int32Min, int32Max, 5},
};

INSTANTIATE_TEST_SUITE_P(Ranges, SpinButtonRange, ::testing::ValuesIn(kRanges), CaseName());

struct SetValueCase
{
    const char *name;
    int minValue, maxValue;
    QString start;
    QVariant value;
    QString expectedText;
    std::vector<int> valuesAtChanges;
};

class SpinButtonSetValue : public SpinButton, public ::testing::WithParamInterface<SetValueCase>
{
};

TEST_P(SpinButtonSetValue, WritesTheValueAsOneEditByTheUser)
{
    const SetValueCase &c = GetParam();
    spin().setMinValue(c.minValue);
    spin().setMaxValue(c.maxValue);
    spin().setText(c.start);
    value()->setCurrentValue(c.value);
    EXPECT_EQ(spin().text(), c.expectedText);
    EXPECT_EQ(values, c.valuesAtChanges);
    EXPECT_EQ(beeps, 0);
}

const SetValueCase kSetValues[] = {
    {"Whole", 0, 0, "0", 42, "42", {42}},
    {"Negative", 0, 0, "3", -25, "-25", {-25}},
    {"FromUnreadableText", 0, 0, "5-", 5, "5", {5}},
    {"ReplacesAnotherFormOfAnotherValue", 0, 0, "$10", 17, "17", {17}},
    {"AlreadyShownChangesNothing", 0, 0, "+07", 7, "+07", {}},
    {"ZeroOverUnreadableTextThatReadsAsZero", 0, 0, "-", 0, "0", {0}},
    {"FractionRoundsToTheNearest", 0, 0, "0", 2.6, "3", {3}},
    {"NumberAsText", 0, 0, "0", QString("12"), "12", {12}},
    {"BeyondThe32BitRangeStopsAtItsEnd", 0, 0, "0", 1e12, "2147483647", {int32Max}},
    {"BelowThe32BitRangeStopsAtItsEnd", 0, 0, "0", -1e12, "-2147483648", {int32Min}},
    {"ClampedIntoBounds", 0, 10, "3", 25, "10", {10}},
    {"NotANumberChangesNothing", 0, 0, "4", std::nan(""), "4", {}},
    {"InfinityChangesNothing", 0, 0, "4", HUGE_VAL, "4", {}},
    {"TextThatIsNoNumberChangesNothing", 0, 0, "4", QString("abc"), "4", {}},
    {"NothingChangesNothing", 0, 0, "4", QVariant(), "4", {}},
};

INSTANTIATE_TEST_SUITE_P(Values, SpinButtonSetValue, ::testing::ValuesIn(kSetValues), CaseName());

TEST_F(SpinButton, ASetValueCanBeUndoneLikeTyping)
{
    spin().setText("5");
    value()->setCurrentValue(9);
    QTest::keyClick(&edit(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(spin().text(), "5");
    EXPECT_EQ(values, (std::vector<int>{9, 5}));
}

TEST_F(SpinButton, IncreaseAndDecreaseStepAsTheArrowKeysDo)
{
    EXPECT_TRUE(actions()->actionNames().contains(QAccessibleActionInterface::increaseAction()));
    EXPECT_TRUE(actions()->actionNames().contains(QAccessibleActionInterface::decreaseAction()));
    EXPECT_EQ(actions()->keyBindingsForAction(QAccessibleActionInterface::increaseAction()),
              QStringList{"Up"});
    spin().setText("2147483646");
    actions()->doAction(QAccessibleActionInterface::increaseAction());
    actions()->doAction(QAccessibleActionInterface::increaseAction());
    actions()->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(spin().text(), "2147483647");
    EXPECT_EQ(values, (std::vector<int>{int32Max, int32Min, int32Max}));
}

// Text edits through either the spin button or its line edit, each one edit.
struct TextEditCase
{
    const char *name;
    bool throughLineEdit;
    QString start;
    std::function<void(QAccessibleEditableTextInterface &)> edit;
    QString expectedText;
    int expectedChanges;
};

class SpinButtonTextEdit : public SpinButton, public ::testing::WithParamInterface<TextEditCase>
{
};

TEST_P(SpinButtonTextEdit, RaisesOnChangeOncePerEditThatChangesTheText)
{
    const TextEditCase &c = GetParam();
    spin().setText(c.start);
    QAccessibleInterface *target =
        c.throughLineEdit ? QAccessible::queryAccessibleInterface(&edit()) : face();
    ASSERT_NE(target->editableTextInterface(), nullptr);
    c.edit(*target->editableTextInterface());
    EXPECT_EQ(spin().text(), c.expectedText);
    EXPECT_EQ(changes(), c.expectedChanges);
}

const TextEditCase kTextEdits[] = {
    {"Insert", false, "12", [](auto &e) { e.insertText(1, "5"); }, "152", 1},
    {"Delete", false, "123", [](auto &e) { e.deleteText(0, 2); }, "3", 1},
    {"Replace", false, "123", [](auto &e) { e.replaceText(1, 3, "-4"); }, "1-4", 1},
    {"ReplaceWithTheSameChangesNothing", false, "12", [](auto &e) { e.replaceText(0, 2, "12"); },
     "12", 0},
    {"OffsetsBeyondTheTextAreCut", false, "12", [](auto &e) { e.replaceText(-3, 99, "7"); }, "7",
     1},
    {"ReversedOffsets", false, "123", [](auto &e) { e.deleteText(2, 0); }, "3", 1},
    // The line edit's own text interface must not slip past OnChange.
    {"ThroughTheLineEdit", true, "12", [](auto &e) { e.insertText(2, "3"); }, "123", 1},
    {"ThroughTheLineEditUnchanged", true, "12", [](auto &e) { e.deleteText(1, 1); }, "12", 0},
};

INSTANTIATE_TEST_SUITE_P(Edits, SpinButtonTextEdit, ::testing::ValuesIn(kTextEdits), CaseName());

TEST_F(SpinButton, TextSelectionAndCursorFollowTheLineEdit)
{
    spin().setText("1234");
    QAccessibleTextInterface *text = face()->textInterface();
    text->setSelection(0, 1, 3);
    EXPECT_EQ(edit().selectedText(), "23");
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 3);
    EXPECT_EQ(text->selectionCount(), 1);
    text->removeSelection(0);
    EXPECT_EQ(text->selectionCount(), 0);
    text->setCursorPosition(2);
    EXPECT_EQ(edit().cursorPosition(), 2);
    EXPECT_EQ(text->cursorPosition(), 2);
    // The second character lies right of the first, inside the line edit.
    const QRect first = text->characterRect(0);
    const QRect second = text->characterRect(1);
    EXPECT_GT(second.left(), first.left());
    EXPECT_TRUE(QRect(edit().mapToGlobal(QPoint(0, 0)), edit().size()).contains(second));
    EXPECT_EQ(text->offsetAtPoint(second.center()), 1);
    EXPECT_EQ(changes(), 0);
}

TEST_F(SpinButton, TellsAssistiveTechnologyOfEachValueChange)
{
    if (!accessibility::activate())
        GTEST_SKIP() << "this platform has no accessibility to turn on";
    face(); // a client has asked for it
    accessibility::clear();
    spin().setText("3");
    QTest::keyClick(&edit(), Qt::Key_Up);
    EXPECT_EQ(accessibility::count(&spin(), QAccessible::ValueChanged), 2);
}

TEST(Caption, LabelsTheControlsItHeadsAndTheyAreLabelledByIt)
{
    QWidget window;
    auto *label = new TLabel(&window); // all owned by window
    label->setText("Camera Position (*10)");
    auto *first = new TSpinEdit(&window);
    auto *second = new TSpinEdit(&window);
    auto *other = new TSpinEdit(&window);
    label->setHeadedControls({first, second});

    QAccessibleInterface *caption = QAccessible::queryAccessibleInterface(label);
    EXPECT_EQ(caption->role(), QAccessible::StaticText);
    EXPECT_EQ(caption->text(QAccessible::Name), "Camera Position (*10)") << "its text names it";
    std::vector<QObject *> labelled;
    for (const auto &[face, relation] : caption->relations(QAccessible::Labelled)) {
        EXPECT_EQ(relation, QAccessible::Labelled);
        labelled.push_back(face->object());
    }
    EXPECT_EQ(labelled, (std::vector<QObject *>{first, second}));

    for (TSpinEdit *spin : {first, second}) {
        const auto labels =
            QAccessible::queryAccessibleInterface(spin)->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels[0].first, caption);
        EXPECT_EQ(labels[0].second, QAccessible::Label);
    }
    EXPECT_TRUE(
        QAccessible::queryAccessibleInterface(other)->relations(QAccessible::Label).isEmpty());

    delete second;
    EXPECT_EQ(label->headedControls(), (QList<QWidget *>{first}));
}

TEST(Caption, AnAccessibleNameOfItsOwnNamesIt)
{
    TLabel label;
    label.setText("Camera Position (*10)");
    label.setAccessibleName("Camera position, in tenths of a unit");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&label)->text(QAccessible::Name),
              "Camera position, in tenths of a unit");
}

TEST(FormAccessibility, IsAWindowNamedByItsCaption)
{
    TForm form;
    form.setWindowTitle("Form1");
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&form);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "Form1");
}

} // namespace
