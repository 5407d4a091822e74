// What assistive technology meets of the toolkit's widgets, through Qt's
// accessibility interfaces as a screen reader's bridge reads them: the spin edit as one
// spin button with a value, which takes the focus and tells of its changes, a caption
// with the controls it heads, a form as a window.

#include "CaseName.h"
#include "QtPrinting.h"
#include "SpinEditFixture.h"

#include <ActiveAccessibility.h>
#include <HandRests.h>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <toolkit/Announcer.h>
#include <toolkit/InputRest.h>
#include <toolkit/SpinArrowButton.h>
#include <toolkit/TForm.h>
#include <toolkit/TLabel.h>

namespace {

using rows::PrintTo;

constexpr int int32Min = std::numeric_limits<int>::min();
constexpr int int32Max = std::numeric_limits<int>::max();

// Adds the accessible side of the spin edit to the fixture. spin() and face() are public because
// the input table's lambdas and key() use them from outside the class.
class SpinButton : public SpinEditFixture
{
public:
    using SpinEditFixture::spin;
    // Qt keeps one interface for an object and returns it again on later calls, so the tests can
    // compare these pointers to tell whether two interfaces are the same.
    QAccessibleInterface *face() { return QAccessible::queryAccessibleInterface(&spin()); }

protected:
    QAccessibleValueInterface *value() { return face()->valueInterface(); }
    QAccessibleActionInterface *actions() { return face()->actionInterface(); }

    // Another control of the active window, given the focus.
    QLineEdit *focusElsewhere()
    {
        auto *other = new QLineEdit(&m_window); // owned by m_window
        other->move(10, 50);
        // Shown explicitly, as a hidden widget cannot take the focus.
        other->show();
        m_window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_window));
        other->setFocus(Qt::TabFocusReason);
        return other;
    }
};

TEST_F(SpinButton, IsOneSpinButtonWithItsTextAndTheArrowButtonsAsItsParts)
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

    ASSERT_EQ(button->childCount(), 2);
    // In the order of the children: index 0 steps up, index 1 steps down. The loop checks each
    // link both ways, from the parent to the part and back.
    const std::pair<SpinArrowButton *, const char *> parts[] = {{spin().upButton(), "Step up"},
                                                                {spin().downButton(), "Step down"}};
    for (int i = 0; i < 2; ++i) {
        QAccessibleInterface *part = button->child(i);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->object(), parts[i].first);
        EXPECT_EQ(part->role(), QAccessible::Button);
        EXPECT_EQ(part->text(QAccessible::Name), parts[i].second);
        EXPECT_EQ(part->parent(), button);
        EXPECT_EQ(button->indexOfChild(part), i);
    }
    // One past the last child gives null. The line edit is not listed as a child either, though
    // asked directly it names the spin edit as its parent.
    EXPECT_EQ(button->child(2), nullptr);
    EXPECT_EQ(button->indexOfChild(QAccessible::queryAccessibleInterface(&edit())), -1);
}

// Events name the line edit as it edits: what they lead to must read as the spin edit and
// offer nothing a screen reader could follow in its place.
TEST_F(SpinButton, ItsLineEditIsNoSecondTextNorFocusButReadsAsTheSpinEdit)
{
    spin().setAccessibleName("Position x");
    spin().setAccessibleDescription("Where it stands");
    spin().setAccessibleNote("Not now.");
    spin().setText("7");
    m_window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    spin().setFocus(Qt::TabFocusReason);
    QAccessibleInterface *line = QAccessible::queryAccessibleInterface(&edit());
    ASSERT_NE(line, nullptr);
    // The link goes one way only: an event on the line edit leads up to the spin edit, but walking
    // down the tree never meets the line edit.
    EXPECT_EQ(line->parent(), face());
    // With neither a text interface nor a focusable state, a screen reader has nothing here to
    // follow instead of the spin edit. Name, description and value are still answered, as the spin
    // edit's own.
    EXPECT_EQ(line->textInterface(), nullptr);
    EXPECT_EQ(line->editableTextInterface(), nullptr);
    EXPECT_FALSE(line->state().focusable);
    EXPECT_FALSE(line->state().focused);
    EXPECT_EQ(line->text(QAccessible::Name), "Position x");
    EXPECT_EQ(line->text(QAccessible::Description), "Where it stands Not now.");
    EXPECT_EQ(line->text(QAccessible::Value), "7");

    // What the line edit tells of its own text and caret goes nowhere.
    if (!accessibility::activate())
        GTEST_SKIP() << "this platform has no accessibility to turn on";
    // Drops what the setup above caused, so only the three keys below are counted.
    accessibility::clear();
    // Home puts the caret before the 7, typing 5 makes "57", and Delete takes the 7 and leaves
    // "5". Two of the three keys change the text, hence two TextUpdated events from the spin edit.
    QTest::keyClick(&spin(), Qt::Key_Home);
    QTest::keyClick(&spin(), Qt::Key_5);
    QTest::keyClick(&spin(), Qt::Key_Delete);
    const std::vector<accessibility::Sent> sent = accessibility::sent();
    EXPECT_TRUE(std::none_of(sent.begin(), sent.end(),
                             [&](const accessibility::Sent &e) { return e.object == &edit(); }));
    EXPECT_EQ(spin().text(), "5");
    EXPECT_EQ(accessibility::count(&spin(), QAccessible::TextUpdated), 2);
}

TEST_F(SpinButton, HoldsTheFocusItselfWhileItsLineEditShowsIt)
{
    focusElsewhere();
    EXPECT_FALSE(face()->state().focused);
    spin().setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(face()->state().focused);
    // There is one focus widget, the spin edit. The line edit can report the focus as well because
    // QWidget::hasFocus() looks through a focus proxy.
    EXPECT_EQ(QApplication::focusWidget(), &spin());
    EXPECT_TRUE(edit().hasFocus());
}

TEST_F(SpinButton, ItsNoteFollowsItsDescription)
{
    struct
    {
        // `read` is the description a screen reader gets from the other three; an empty string
        // means that one is not set.
        const char *description, *note, *toolTip, *read;
    } const cases[] = {
        {"Where it stands", "", "", "Where it stands"},
        {"Where it stands", "Not now.", "", "Where it stands Not now."},
        {"", "Not now.", "", "Not now."},
        // With no description of its own the tooltip stands in: said once when it is
        // the note too.
        {"", "Not now.", "Not now.", "Not now."},
    };
    // All rows use the same spin edit, so each sets all three texts again, the empty ones
    // included; otherwise a tooltip or note would carry over into the next row.
    for (const auto &c : cases) {
        spin().setAccessibleDescription(c.description);
        spin().setToolTip(c.toolTip);
        spin().setAccessibleNote(c.note);
        EXPECT_EQ(face()->text(QAccessible::Description), c.read)
            << c.description << " / " << c.note << " / " << c.toolTip;
    }
    // The note is joined on only when the description is read, never written into the widget's
    // property.
    EXPECT_EQ(spin().accessibleDescription(), "") << "the control's own is left as it is";
}

struct RangeCase
{
    const char *name;
    // The first three are set on the spin edit, the next three are what its value interface must
    // report.
    int minValue, maxValue, increment;
    int low, high, step;
};

// SpinButton already is a test fixture, so only the parameter is mixed in here.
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

// Equal bounds, whether 0 and 0 or 7 and 7, mean no limit, so the whole int range is reported.
// Bounds in the wrong order are reported sorted: 10 and -5 give -5 to 10. The step is the
// increment as set.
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
    // The values seen at the OnChange signals, in order; empty where the signal must not come.
    std::vector<int> valuesAtChanges;
};

class SpinButtonSetValue : public SpinButton, public ::testing::WithParamInterface<SetValueCase>
{
};

// A value set by assistive technology counts as the user's edit and raises OnChange, unlike
// setValue() from code, which raises none. A value that is not taken leaves the text alone and
// makes no beep.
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

// The text is rewritten only when it does not already read as the value: "+07" stays for 7, but
// "-" becomes "0", as it is no readable number. Fractions are rounded, so 2.6 gives 3, and
// out-of-range values stop at the nearest end: 1e12 at 2147483647, and 25 within 0 to 10 at 10.
// Not-a-number, infinity, text such as "abc" and an empty QVariant change nothing.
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
    // The set value went into the line edit's undo history, so Ctrl+Z brings back "5". Undoing is
    // an edit too and raises OnChange again, which gives 9 and then 5.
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
    // One below the top of the range, so the three actions cross its end: the first reaches
    // 2147483647, the second wraps to -2147483648, and the decrease wraps back to 2147483647. Each
    // raises OnChange once.
    spin().setText("2147483646");
    actions()->doAction(QAccessibleActionInterface::increaseAction());
    actions()->doAction(QAccessibleActionInterface::increaseAction());
    actions()->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(spin().text(), "2147483647");
    EXPECT_EQ(values, (std::vector<int>{int32Max, int32Min, int32Max}));
}

// Text edits through the spin button, each one edit.
struct TextEditCase
{
    const char *name;
    QString start;
    std::function<void(QAccessibleEditableTextInterface &)> edit;
    QString expectedText;
    // How often OnChange must come: once for a whole edit, even where a replacement removes and
    // inserts.
    int expectedChanges;
};

class SpinButtonTextEdit : public SpinButton, public ::testing::WithParamInterface<TextEditCase>
{
};

TEST_P(SpinButtonTextEdit, RaisesOnChangeOncePerEditThatChangesTheText)
{
    const TextEditCase &c = GetParam();
    spin().setText(c.start);
    ASSERT_NE(face()->editableTextInterface(), nullptr);
    c.edit(*face()->editableTextInterface());
    EXPECT_EQ(spin().text(), c.expectedText);
    EXPECT_EQ(changes(), c.expectedChanges);
}

// Offsets are positions between characters, the end not included: replacing 1 to 3 of "123" with
// "-4" keeps the "1" and gives "1-4". Offsets outside the text are cut to it, so -3 to 99 covers
// all of "12", and a reversed pair is put in order: 2 to 0 deletes the first two characters.
const TextEditCase kTextEdits[] = {
    {"Insert", "12", [](auto &e) { e.insertText(1, "5"); }, "152", 1},
    {"Delete", "123", [](auto &e) { e.deleteText(0, 2); }, "3", 1},
    {"Replace", "123", [](auto &e) { e.replaceText(1, 3, "-4"); }, "1-4", 1},
    {"ReplaceWithTheSameChangesNothing", "12", [](auto &e) { e.replaceText(0, 2, "12"); }, "12", 0},
    {"OffsetsBeyondTheTextAreCut", "12", [](auto &e) { e.replaceText(-3, 99, "7"); }, "7", 1},
    {"ReversedOffsets", "123", [](auto &e) { e.deleteText(2, 0); }, "3", 1},
};

INSTANTIATE_TEST_SUITE_P(Edits, SpinButtonTextEdit, ::testing::ValuesIn(kTextEdits), CaseName());

TEST_F(SpinButton, TextSelectionAndCursorFollowTheLineEdit)
{
    spin().setText("1234");
    QAccessibleTextInterface *text = face()->textInterface();
    // Selects from offset 1 up to but not including 3, the characters "23" of "1234".
    text->setSelection(0, 1, 3);
    EXPECT_EQ(edit().selectedText(), "23");
    // Start at -1, which no selection gives, so a call that left them alone would show.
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
    // Accessible rectangles are in screen coordinates, so the line edit's own must be mapped to
    // the screen before they are compared.
    EXPECT_TRUE(QRect(edit().mapToGlobal(QPoint(0, 0)), edit().size()).contains(second));
    // The way back: the middle of the second character's rectangle must give its offset, 1.
    EXPECT_EQ(text->offsetAtPoint(second.center()), 1);
    // Selecting and moving the caret are not edits, so OnChange must not have come.
    EXPECT_EQ(changes(), 0);
}

// A screen reader follows the focused control's every change. The others' are told once
// the hand rests, in one text and one value event each: a gesture writing several of them
// each step would flood it.
TEST_F(SpinButton, TellsEachChangeAtOnceWithTheFocusAndOnceTheHandRestsWithout)
{
    if (!accessibility::activate())
        GTEST_SKIP() << "this platform has no accessibility to turn on";
    face(); // a client has asked for it
    const auto told = [&](QAccessible::Event type) { return accessibility::count(&spin(), type); };
    accessibility::clear();
    // Three steps from code in one burst, without the focus. Their news is held and merged, so the
    // rest brings one value event and one text event, by which time the value reads 3.
    for (int i = 0; i < 3; ++i)
        spin().stepUp();
    EXPECT_EQ(told(QAccessible::ValueChanged), 0) << "without the focus: not during the burst";
    EXPECT_EQ(told(QAccessible::TextUpdated), 0);
    ASSERT_TRUE(handRests(&spin()));
    EXPECT_EQ(told(QAccessible::ValueChanged), 1);
    EXPECT_EQ(told(QAccessible::TextUpdated), 1);
    EXPECT_EQ(told(QAccessible::TextCaretMoved), 0) << "a caret away from the focus is no news";
    EXPECT_EQ(value()->currentValue().toInt(), 3);

    // Changed away from the focus, then focused: told before the focus is.
    focusElsewhere();
    // Leaves one change waiting for the rest; the recorded events are then cleared so that only
    // what the focus brings is counted.
    spin().stepUp();
    accessibility::clear();
    spin().setFocus(Qt::TabFocusReason);
    EXPECT_EQ(told(QAccessible::ValueChanged), 1);
    // The change was told as the focus came, so its request must be gone, or the rest would tell
    // it a second time.
    EXPECT_FALSE(InputRest::of(&spin()).waiting(&spin()));

    accessibility::clear();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&spin(), Qt::Key_Up);
    EXPECT_EQ(told(QAccessible::ValueChanged), 3) << "with the focus: each at once";
    EXPECT_EQ(told(QAccessible::TextUpdated), 3);
    // False because nothing was waiting: with the focus, changes do not go through the rest at
    // all.
    EXPECT_FALSE(handRests(&spin())) << "nothing left for the rest";
}

// Turned by the wheel without the focus, a spin edit's new value would go unheard: it says
// its name and value once the wheel rests. With the focus its value is spoken already.
TEST_F(SpinButton, TurnedByTheWheelWithoutTheFocusSaysItsNameAndValueAtRest)
{
    if (!accessibility::activate())
        GTEST_SKIP() << "this platform has no accessibility to turn on";
    spin().setAccessibleName("Position x");
    focusElsewhere();
    // Qt counts 120 units of angle to one wheel notch. The event is sent straight to the spin
    // edit, which leaves the focus where it is.
    const auto turn = [&](int notches) {
        const QPointF at(5, 5);
        QWheelEvent wheel(at, spin().mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&spin(), &wheel);
    };
    // One notch and then two in the same burst step the value from 0 to 3; a single announcement
    // with the final value must come of it.
    turn(1);
    turn(2);
    // The spin edit may have no announcer yet, so the pointer is checked before use. An untouched
    // spin edit has just its two arrow buttons as children; the announcer joins them as the third.
    Announcer *announcer = spin().announcerIfAny();
    ASSERT_NE(announcer, nullptr);
    QAccessibleInterface *notification = QAccessible::queryAccessibleInterface(announcer);
    EXPECT_EQ(notification->role(), QAccessible::Notification);
    EXPECT_EQ(notification->parent(), face());
    EXPECT_EQ(face()->indexOfChild(notification), 2) << "after the arrow buttons";
    accessibility::clear();
    ASSERT_TRUE(handRests(&spin()));
    EXPECT_EQ(accessibility::count(announcer, QAccessible::ObjectShow), 1);
    EXPECT_EQ(notification->text(QAccessible::Name), "Position x");
    EXPECT_EQ(notification->text(QAccessible::Description), "3");
    // Its value is told before it is announced.
    const std::vector<accessibility::Sent> sent = accessibility::sent();
    ASSERT_FALSE(sent.empty());
    // The last event recorded is the announcement, so the value change came before it, and a
    // screen reader that asks for the value then already gets the new one.
    EXPECT_EQ(sent.back().object, announcer);
    EXPECT_EQ(accessibility::count(&spin(), QAccessible::ValueChanged), 1);

    spin().setFocus(Qt::TabFocusReason);
    turn(1);
    accessibility::clear();
    // The result is ignored: with the focus the change was told at once, and there may be nothing
    // left to wait for.
    handRests(&spin());
    EXPECT_EQ(accessibility::count(announcer, QAccessible::ObjectShow), 0) << "focused";
    EXPECT_EQ(spin().text(), "4");
}

// Every way the text changes, and what the spin button tells of it: a screen reader
// speaks a value change of the focused object, so each must come from the spin button,
// once, and before the handler runs (whatever the handler makes it say comes after).
struct InputCase
{
    const char *name;
    QString start;
    std::function<void(SpinButton &)> input;
    QString expectedText;
    // How often OnChange must come; a change made from code alters the text with none.
    int expectedChanges;
};

// Runs one body over the table below, with each way of input given as a function on the fixture.
class SpinButtonInput : public SpinButton, public ::testing::WithParamInterface<InputCase>
{
};

// Where the window system delivers keys: to the focus, the spin edit.
void key(SpinButton &f, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(&f.spin(), k, modifiers);
}

TEST_P(SpinButtonInput, TellsTheNewTextAndValueOnceFromTheSpinButtonBeforeTheHandlerRuns)
{
    const InputCase &c = GetParam();
    if (!accessibility::activate())
        GTEST_SKIP() << "this platform has no accessibility to turn on";
    m_window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    // A mouse reason, because a line edit entered by Tab selects its whole text, and a typed digit
    // would then replace the text instead of adding to it.
    spin().setFocus(Qt::MouseFocusReason);
    spin().setText(c.start);
    // Puts the caret behind the text with nothing selected, so that typing 5 after "1" gives "15"
    // and Backspace on "15" leaves "1".
    edit().end(false);
    face(); // a client has asked for it
    // Cleared last, as setting the focus and the start text sends events of its own.
    accessibility::clear();
    std::vector<int> toldAtChanges;
    // Notes at each OnChange how many value changes have been sent by then. A 1 means the event
    // came before the handler; a 0 would mean it came too late.
    QObject::connect(&spin(), &TSpinEdit::OnChange, [&] {
        toldAtChanges.push_back(accessibility::count(&spin(), QAccessible::ValueChanged));
    });

    c.input(*this);

    EXPECT_EQ(spin().text(), c.expectedText);
    // Told whenever the text differs from the start, with or without OnChange: setting -3 from
    // code is told once yet raises no OnChange, and a refused key does neither.
    const int told = c.expectedText == c.start ? 0 : 1;
    EXPECT_EQ(accessibility::count(&spin(), QAccessible::ValueChanged), told);
    EXPECT_EQ(accessibility::count(&spin(), QAccessible::TextUpdated), told);
    // The parentheses make a list of expectedChanges ones, empty for 0; braces would make a list
    // of two numbers.
    EXPECT_EQ(toldAtChanges, std::vector<int>(c.expectedChanges, 1));
}

const InputCase kInputs[] = {
    {"TypedDigit", "1", [](SpinButton &f) { key(f, Qt::Key_5); }, "15", 1},
    {"Backspace", "15", [](SpinButton &f) { key(f, Qt::Key_Backspace); }, "1", 1},
    {"Pasted", "1",
     [](SpinButton &f) {
         QApplication::clipboard()->setText("25");
         // Selects everything first, so the paste replaces the "1" in one edit and gives "25", not
         // "125".
         key(f, Qt::Key_A, Qt::ControlModifier);
         key(f, Qt::Key_V, Qt::ControlModifier);
     },
     "25", 1},
    {"UpKey", "1", [](SpinButton &f) { key(f, Qt::Key_Up); }, "2", 1},
    {"WheelNotch", "1",
     [](SpinButton &f) {
         const QPointF at(5, 5);
         QWheelEvent wheel(at, f.spin().mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
         QApplication::sendEvent(&f.spin(), &wheel);
     },
     "2", 1},
    {"ArrowButton", "1",
     [](SpinButton &f) { QTest::mouseClick(f.spin().downButton(), Qt::LeftButton); }, "0", 1},
    {"ValueSetThroughAccessibility", "1",
     [](SpinButton &f) { f.face()->valueInterface()->setCurrentValue(42); }, "42", 1},
    {"IncreaseAction", "1",
     [](SpinButton &f) {
         f.face()->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
     },
     "2", 1},
    {"SetFromCode", "1", [](SpinButton &f) { f.spin().setValue(-3); }, "-3", 0},
    {"RefusedKey", "1", [](SpinButton &f) { key(f, Qt::Key_A); }, "1", 0},
};

INSTANTIATE_TEST_SUITE_P(Inputs, SpinButtonInput, ::testing::ValuesIn(kInputs), CaseName());

TEST_F(SpinButton, TellsOfTheFocusItsNoteAndItsCaretFromTheSpinButton)
{
    if (!accessibility::activate())
        GTEST_SKIP() << "this platform has no accessibility to turn on";
    QLineEdit *other = focusElsewhere();
    face(); // a client has asked for it
    accessibility::clear();
    spin().setFocus(Qt::TabFocusReason);
    // The focus is reported once and by the spin edit. A second report from the line edit would
    // draw a screen reader to the wrong object.
    EXPECT_EQ(accessibility::count(&spin(), QAccessible::Focus), 1);
    EXPECT_EQ(accessibility::count(&edit(), QAccessible::Focus), 0);

    // Of the three calls only two change the note, from empty to "Not now." and back to empty. The
    // repeated one must stay silent.
    spin().setAccessibleNote("Not now.");
    spin().setAccessibleNote("Not now.");
    spin().setAccessibleNote("");
    EXPECT_EQ(accessibility::count(&spin(), QAccessible::DescriptionChanged), 2);

    // Back in by Tab with the caret moved off the end: the line edit selects all, moving
    // the caret, and no caret news may come before the focus.
    spin().setText("123");
    // Off the end, so that selecting all on entry really moves the caret, from 1 to 3; without
    // that move the check below would prove nothing.
    edit().setCursorPosition(1);
    other->setFocus(Qt::TabFocusReason);
    accessibility::clear();
    spin().setFocus(Qt::TabFocusReason);
    ASSERT_EQ(edit().cursorPosition(), 3);
    const std::vector<accessibility::Sent> sent = accessibility::sent();
    // Finds the first focus event, which splits the record into what came before the focus and
    // what came after.
    const auto focus = std::find_if(sent.begin(), sent.end(), [&](const accessibility::Sent &e) {
        return e.type == QAccessible::Focus;
    });
    // Must hold before the search below, which takes this position as its end and would otherwise
    // run over the whole record.
    ASSERT_NE(focus, sent.end());
    EXPECT_TRUE(std::none_of(sent.begin(), focus, [&](const accessibility::Sent &e) {
        return e.object == &spin() && e.type == QAccessible::TextCaretMoved;
    }));
    // Once it has the focus, the caret's moves are told.
    QTest::keyClick(&spin(), Qt::Key_Home);
    // Home moves the caret from 3 to 0, and that one move is told once.
    EXPECT_EQ(accessibility::count(&spin(), QAccessible::TextCaretMoved), 1);
}

// A caption that heads controls is the group that holds them: a screen reader names the
// group once, on entering it, and each control by its own name, never the caption again.
TEST(Caption, IsTheGroupThatHoldsTheControlsItHeads)
{
    TForm window;
    window.resize(300, 200);
    auto *label = new TLabel(&window); // all owned by window
    label->setText("Camera Position (*10)");
    label->setGeometry(10, 10, 100, 13);
    auto *first = new TSpinEdit(&window);
    first->move(10, 30);
    auto *second = new TSpinEdit(&window);
    second->move(10, 60);
    auto *other = new TSpinEdit(&window);
    other->move(150, 30);
    auto *plain = new TLabel(&window);
    plain->setText("Note");
    plain->move(150, 100);
    // Heads only the first two spin edits; the third stays outside the group and serves as the
    // contrast further down.
    label->setHeadedControls({first, second});
    window.show();
    const auto face = [](QObject *object) { return QAccessible::queryAccessibleInterface(object); };

    QAccessibleInterface *group = face(label);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), "Camera Position (*10)") << "its text names it";
    ASSERT_EQ(group->childCount(), 2);
    for (int i = 0; i < 2; ++i) {
        QAccessibleInterface *member = group->child(i);
        EXPECT_EQ(member->object(), (i == 0 ? first : second));
        EXPECT_EQ(member->parent(), group);
        EXPECT_EQ(group->indexOfChild(member), i);
        // No label relation in either direction, since a screen reader would otherwise repeat the
        // caption with each control it enters.
        EXPECT_TRUE(member->relations(QAccessible::Label).isEmpty()) << "the group names it";
    }
    EXPECT_TRUE(group->relations(QAccessible::Labelled).isEmpty());
    // What points at a control finds it through its group.
    EXPECT_TRUE(group->rect().contains(face(second)->rect()));
    // Hit testing goes down one level at a time: at the middle of the second spin edit the window
    // answers with the group, and the group with the control. For this the group's rectangle has
    // to reach beyond the label's own 100 by 13.
    EXPECT_EQ(face(&window)->childAt(face(second)->rect().center().x(),
                                     face(second)->rect().center().y()),
              group);
    EXPECT_EQ(group->childAt(face(second)->rect().center().x(), face(second)->rect().center().y()),
              face(second));

    // The window holds the group and what no group holds, each once.
    QAccessibleInterface *frame = face(&window);
    // Collects the window's direct children. The two headed spin edits must be missing, as they
    // are reached through the group; listed here too, they would be met twice.
    std::vector<QObject *> children;
    for (int i = 0; i < frame->childCount(); ++i) {
        children.push_back(frame->child(i)->object());
        // The index of a child must lead back to the place it was read from, which holds only if
        // the counting and the lookup leave out the same widgets.
        EXPECT_EQ(frame->indexOfChild(frame->child(i)), i);
    }
    EXPECT_EQ(children, (std::vector<QObject *>{label, other, plain}));
    EXPECT_EQ(face(other)->parent(), frame);
    EXPECT_EQ(face(plain)->role(), QAccessible::StaticText) << "heading nothing, it is text";

    // A control destroyed while it is headed drops out of the list by itself, and the group's
    // child count follows, so no dangling pointer is handed out.
    delete second;
    EXPECT_EQ(label->headedControls(), (QList<QWidget *>{first}));
    EXPECT_EQ(group->childCount(), 1);
}

TEST(Caption, AnAccessibleNameOfItsOwnNamesIt)
{
    TLabel label;
    label.setText("Camera Position (*10)");
    // An explicit accessible name wins over the label's text, which is the name only when none is
    // set.
    label.setAccessibleName("Camera position, in tenths of a unit");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&label)->text(QAccessible::Name),
              "Camera position, in tenths of a unit");
}

TEST(FormAccessibility, IsAWindowNamedByItsCaption)
{
    TForm form;
    // The window title is what the form reports as its accessible name, with no accessible name
    // set.
    form.setWindowTitle("Form1");
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&form);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "Form1");
}

} // namespace
