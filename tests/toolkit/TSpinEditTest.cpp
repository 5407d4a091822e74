/*
 * Drives a TSpinEdit by keys, clipboard, drops, mouse, focus changes and its accessible interface,
 * and checks the resulting text along with the change events and beeps it caused. Most behaviour
 * sits in tables: a row's bounds and text are set from code, which raises no change event, then
 * one action runs and the fixture's records are compared with the row. Those records are values
 * (Value at each change), senders and beeps. The focus tests add a second control, and the last
 * test checks the layout.
 */
#include "CaseName.h"
#include "QtPrinting.h"
#include "SpinEditFixture.h"

#include <EventCounter.h>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QLocale>
#include <QMimeData>
#include <QShortcut>
#include <QTest>
#include <limits>
#include <string>
#include <toolkit/SpinArrowButton.h>

namespace {

using rows::PrintTo;

constexpr int int32Min = std::numeric_limits<int>::min();
// The rows that wrap expect 2147483647 to be followed by -2147483648, so they rely on int having
// 32 bits.
constexpr int int32Max = std::numeric_limits<int>::max();

// One key as the user presses it; text is what the keyboard layout produces, when it is
// not plain ASCII that QTest derives from the key.
struct Keystroke
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    // A null string leaves the text to QTest; a string that is given is sent as it stands.
    QString text = QString();
};

// keyClick can derive the text of an ASCII key by itself, but not that of "é" or an Arabic-Indic
// digit, so those go through sendKeyEvent with their text spelled out.
void press(QWidget *target, const Keystroke &k)
{
    if (k.text.isNull())
        QTest::keyClick(target, k.key, k.modifiers);
    else
        QTest::sendKeyEvent(QTest::Click, target, k.key, k.text, k.modifiers);
}

// --- Typing and editing -------------------------------------------------------------

struct EditCase
{
    const char *name;
    QString start;
    int cursor; // -1: at the end
    QString clipboard;
    // Pressed in this order, with no reset in between, so later keys act on what earlier ones
    // left.
    std::vector<Keystroke> keys;
    QString expectedText;
    // Value as read inside each change event, in order; the length of the list is thus the number
    // of events expected.
    std::vector<int> valuesAtChanges;
    int expectedBeeps;
};

// Runs the rows under the C locale, where the decimal separator is a period and a comma is
// refused, whatever the machine's own locale is. The default locale is shared by the whole
// process, so the destructor puts it back for later tests.
class SpinEditEditing : public SpinEditFixture, public ::testing::WithParamInterface<EditCase>
{
protected:
    // m_locale copies the default locale before the body replaces it; the initialiser list runs
    // first.
    SpinEditEditing() : m_locale(QLocale()) { QLocale::setDefault(QLocale::c()); }
    ~SpinEditEditing() override { QLocale::setDefault(m_locale); }

    QLocale m_locale;
};

TEST_P(SpinEditEditing, RaisesOnChangeOncePerEditAndBeepsOnRefusedKeys)
{
    const EditCase &c = GetParam();
    spin().setText(c.start);
    // The place of the cursor decides the outcome: a minus typed into "5" gives "-5" at position 0
    // but "5-" at the end.
    edit().setCursorPosition(c.cursor < 0 ? int(c.start.size()) : c.cursor);
    // Set even when the row gives no clipboard text, so that nothing from an earlier row can be
    // pasted.
    QGuiApplication::clipboard()->setText(c.clipboard);

    for (const Keystroke &k : c.keys)
        press(&edit(), k);

    EXPECT_EQ(spin().text(), c.expectedText);
    // Comparing whole lists catches a missing, doubled or misordered event: typing 2 after "1" and
    // undoing it must give exactly 12, then 1.
    EXPECT_EQ(values, c.valuesAtChanges);
    EXPECT_EQ(beeps, c.expectedBeeps);
    // Handlers must see the spin edit as the sender, not the line edit inside it.
    for (QObject *sender : senders)
        EXPECT_EQ(sender, &spin());
}

// These three stand above editCases because its rows copy them, and objects at namespace scope in
// one file are initialised in the order of their definitions.
const Keystroke ctrlA{Qt::Key_A, Qt::ControlModifier};
const Keystroke home{Qt::Key_Home};
const Keystroke shiftEnd{Qt::Key_End, Qt::ShiftModifier};

// A text that is no number reads as MinValue, here 0, so "5-", "1.", "-" and "abc" are edits that
// report 0. The filter judges typed characters and not the result: "5-" can be typed, whereas "$"
// is refused when typed but accepted when pasted, and "$FF" then reads as 255. A key that changes
// no text, such as Backspace at the start, raises neither an event nor a beep.
const EditCase editCases[] = {
    // Accepted typing.
    {"DigitIntoEmpty", "", -1, "", {{Qt::Key_5}}, "5", {5}, 0},
    {"DigitsAppend", "1", -1, "", {{Qt::Key_2}, {Qt::Key_3}}, "123", {12, 123}, 0},
    {"MinusInFront", "5", 0, "", {{Qt::Key_Minus}}, "-5", {-5}, 0},
    {"MinusAfter", "5", -1, "", {{Qt::Key_Minus}}, "5-", {0}, 0},
    {"MinusIntoEmpty", "", -1, "", {{Qt::Key_Minus}}, "-", {0}, 0},
    {"PlusInFront", "5", 0, "", {{Qt::Key_Plus}}, "+5", {5}, 0},
    {"KeypadDigit", "", -1, "", {{Qt::Key_7, Qt::KeypadModifier}}, "7", {7}, 0},
    {"DecimalSeparator", "1", -1, "", {{Qt::Key_Period}}, "1.", {0}, 0},
    {"TypingReplacesSelection", "123", -1, "", {ctrlA, {Qt::Key_9}}, "9", {9}, 0},
    // Refused typing: beep, nothing changes.
    {"Letter", "1", -1, "", {{Qt::Key_A}}, "1", {}, 1},
    {"HexPrefixCannotBeTyped", "", -1, "", {{Qt::Key_Dollar}, {Qt::Key_X}}, "", {}, 2},
    {"Space", "1", -1, "", {{Qt::Key_Space}}, "1", {}, 1},
    {"OtherSeparator", "1", -1, "", {{Qt::Key_Comma}}, "1", {}, 1},
    {"Return", "1", -1, "", {{Qt::Key_Return}}, "1", {}, 1},
    {"KeypadEnter", "1", -1, "", {{Qt::Key_Enter, Qt::KeypadModifier}}, "1", {}, 1},
    {"ShiftReturn", "1", -1, "", {{Qt::Key_Return, Qt::ShiftModifier}}, "1", {}, 1},
    {"ArabicIndicDigit", "1", -1, "", {{Qt::Key_unknown, {}, QString(QChar(0x0665))}}, "1", {}, 1},
    {"NonAsciiLetter", "1", -1, "", {{Qt::Key_unknown, {}, "é"}}, "1", {}, 1},
    {"RefusedKeyAmongAccepted",
     "",
     -1,
     "",
     {{Qt::Key_1}, {Qt::Key_Q}, {Qt::Key_2}},
     "12",
     {1, 12},
     1},
    {"AltLetterIsNotTyping", "1", -1, "", {{Qt::Key_W, Qt::AltModifier}}, "1", {}, 1},
    {"AltDigitIsNotTyping", "1", -1, "", {{Qt::Key_5, Qt::AltModifier}}, "1", {}, 1},
    {"CtrlWithoutCommandTypesNothing", "1", -1, "", {{Qt::Key_Q, Qt::ControlModifier}}, "1", {}, 0},
    // Super and Meta type what the key types: filtered as typing.
    {"MetaLetterIsRefused", "0", -1, "", {{Qt::Key_A, Qt::MetaModifier}}, "0", {}, 1},
    {"MetaShiftLetterIsRefused",
     "0",
     -1,
     "",
     {{Qt::Key_A, Qt::MetaModifier | Qt::ShiftModifier, "A"}},
     "0",
     {},
     1},
    {"CtrlMetaLetterIsRefused",
     "0",
     -1,
     "",
     {{Qt::Key_A, Qt::ControlModifier | Qt::MetaModifier}},
     "0",
     {},
     1},
    {"MetaDigitTypes", "1", -1, "", {{Qt::Key_5, Qt::MetaModifier}}, "15", {15}, 0},
    // Keys that edit or move without typing.
    {"Backspace", "12", -1, "", {{Qt::Key_Backspace}}, "1", {1}, 0},
    {"BackspaceAtStartChangesNothing", "12", 0, "", {{Qt::Key_Backspace}}, "12", {}, 0},
    {"Delete", "12", 0, "", {{Qt::Key_Delete}}, "2", {2}, 0},
    {"DeleteAtEndChangesNothing", "12", -1, "", {{Qt::Key_Delete}}, "12", {}, 0},
    {"CursorKeysAndEscape",
     "12",
     -1,
     "",
     {{Qt::Key_Left}, {Qt::Key_Home}, {Qt::Key_Escape}},
     "12",
     {},
     0},
    // Clipboard and history.
    {"Cut", "123", -1, "", {ctrlA, {Qt::Key_X, Qt::ControlModifier}}, "", {0}, 0},
    {"PasteIsNotFiltered", "", -1, "abc", {{Qt::Key_V, Qt::ControlModifier}}, "abc", {0}, 0},
    {"PasteHex", "", -1, "$FF", {{Qt::Key_V, Qt::ControlModifier}}, "$FF", {255}, 0},
    {"PasteOverSelection",
     "12",
     -1,
     " -8",
     {ctrlA, {Qt::Key_V, Qt::ControlModifier}},
     " -8",
     {-8},
     0},
    {"PasteNul",
     "",
     -1,
     QString("4") + QChar(u'\0') + "2",
     {{Qt::Key_V, Qt::ControlModifier}},
     QString("4") + QChar(u'\0') + "2",
     {0},
     0},
    {"PasteEmptyChangesNothing", "12", -1, "", {{Qt::Key_V, Qt::ControlModifier}}, "12", {}, 0},
    {"Undo", "1", -1, "", {{Qt::Key_2}, {Qt::Key_Z, Qt::ControlModifier}}, "1", {12, 1}, 0},
    {"Redo",
     "1",
     -1,
     "",
     {{Qt::Key_2},
      {Qt::Key_Z, Qt::ControlModifier},
      {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier}},
     "12",
     {12, 1, 12},
     0},
    {"SelectAllChangesNothing", "12", 0, "", {ctrlA, home, shiftEnd}, "12", {}, 0},
};

// gtest needs the suffixes of generated tests to be unique and free of spaces and punctuation; the
// row names keep to that.
INSTANTIATE_TEST_SUITE_P(Keys, SpinEditEditing, ::testing::ValuesIn(editCases), CaseName());

TEST_F(SpinEditFixture, TheLocaleDecidesTheDecimalSeparator)
{
    // A default-constructed QLocale is a copy of the current default, kept here to be restored.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    spin().setText("1");
    edit().end(false);
    // German writes decimals with a comma, so the period beeps and leaves "1", and the comma that
    // follows gives "1,": one beep and one change in all.
    QTest::keyClick(&edit(), Qt::Key_Period);
    QTest::keyClick(&edit(), Qt::Key_Comma);
    QLocale::setDefault(saved);

    EXPECT_EQ(spin().text(), "1,");
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(changes(), 1);
}

// --- Text too long to hold --------------------------------------------------------

constexpr int kLimit = TSpinEdit::kMaxTextLength;

// A text of length characters: zeros, then the digits of last.
QString zerosThen(int length, const QString &last)
{
    // Leading zeros reach the wanted length while the text stays a readable number: zerosThen(6,
    // "5") is "000005", which reads as 5.
    return QString(length - last.size(), u'0') + last;
}

// How a long text reaches the spin edit.
enum class LongTextBy
{
    Paste,
    ShiftInsert,
    Drop,
    AssistiveTechnology
};

struct LongTextCase
{
    const char *name;
    LongTextBy by;
    QString start;
    QString given; // inserted at the end of start
    bool taken;    // else refused: the text stays start
};

// gtest prints the parameter of a failing test; with the name alone the output does not carry a
// megabyte of digits.
void PrintTo(const LongTextCase &c, std::ostream *out)
{
    *out << c.name;
}

class SpinEditLongText : public SpinEditFixture, public ::testing::WithParamInterface<LongTextCase>
{
protected:
    // Brings the text in at the end of what is there, by the route asked for. The drop and the
    // accessible call do not touch the clipboard. A failed ASSERT leaves this method and not the
    // test, whose own checks still run.
    void give(LongTextBy by, const QString &text)
    {
        switch (by) {
        case LongTextBy::Paste:
        case LongTextBy::ShiftInsert:
            QGuiApplication::clipboard()->setText(text);
            // Both keys paste the same clipboard text; they are separate rows so that a limit tied
            // to one key alone would show.
            if (by == LongTextBy::Paste)
                QTest::keyClick(&edit(), Qt::Key_V, Qt::ControlModifier);
            else
                QTest::keyClick(&edit(), Qt::Key_Insert, Qt::ShiftModifier);
            break;
        case LongTextBy::Drop: {
            QMimeData data;
            data.setText(text);
            // Well to the right of the short start text, so that the drop lands behind it, as the
            // expected text start + given requires.
            const QPointF at(edit().width() - 20, edit().height() / 2);
            QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            // sendEvent returns once the event is handled, so the events and the mime data can
            // live on the stack.
            QApplication::sendEvent(&edit(), &enter);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&edit(), &drop);
            break;
        }
        case LongTextBy::AssistiveTechnology: {
            // Asked of the spin edit itself and not of its line edit, as that is the object under
            // test.
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&spin());
            ASSERT_NE(face, nullptr);
            ASSERT_NE(face->editableTextInterface(), nullptr);
            // The offset equal to the text's length means behind the last character.
            face->editableTextInterface()->insertText(int(spin().text().size()), text);
            break;
        }
        }
    }
};

TEST_P(SpinEditLongText, IsTakenWholeUpToTheLimitAndRefusedWholeBeyondIt)
{
    const LongTextCase &c = GetParam();
    spin().setText(c.start);
    edit().end(false);

    give(c.by, c.given);

    // What the text becomes if the whole of given is taken; cutting it to fit would match neither
    // this nor start.
    const QString joined = c.start + c.given;
    // Compared by length and value first: a failure should not print a megabyte.
    ASSERT_EQ(spin().text().size(), c.taken ? joined.size() : c.start.size());
    EXPECT_TRUE(spin().text() == (c.taken ? joined : c.start)) << "the text was altered";
    // A taken text is one change however long it is, and Value inside that event already matches
    // the final text; a refused one raises none.
    EXPECT_EQ(values, c.taken ? std::vector<int>{spin().Value()} : std::vector<int>{});
    EXPECT_EQ(beeps, c.taken ? 0 : 1);
}

// The limit applies to the joined text. "12" with kLimit - 1 sevens makes kLimit + 1 characters
// and is refused, while "1" with kLimit - 1 zeros makes exactly kLimit and is taken. The megabyte
// rows insert 1 << 20 = 1048576 characters.
const LongTextCase kLongTextCases[] = {
    {"PasteUpToTheLimit", LongTextBy::Paste, "", zerosThen(kLimit, "5"), true},
    {"PasteOnePastTheLimit", LongTextBy::Paste, "12", QString(kLimit - 1, u'7'), false},
    {"PasteOfAMegabyte", LongTextBy::Paste, "12", QString(1 << 20, u'7'), false},
    {"ShiftInsertOfAMegabyte", LongTextBy::ShiftInsert, "12", QString(1 << 20, u'7'), false},
    {"DropUpToTheLimit", LongTextBy::Drop, "1", QString(kLimit - 1, u'0'), true},
    {"DropOfAMegabyte", LongTextBy::Drop, "12", QString(1 << 20, u'7'), false},
    {"AssistiveTechnologyUpToTheLimit", LongTextBy::AssistiveTechnology, "-",
     zerosThen(kLimit - 1, "9"), true},
    {"AssistiveTechnologyPastTheLimit", LongTextBy::AssistiveTechnology, "-", QString(kLimit, u'9'),
     false},
};

INSTANTIATE_TEST_SUITE_P(Routes, SpinEditLongText, ::testing::ValuesIn(kLongTextCases), CaseName());

TEST_F(SpinEditFixture, AtTheLimitTypingIsRefusedAndAPasteOverASelectionCountsWhatStays)
{
    const QString full = zerosThen(kLimit, "3");
    spin().setText(full);
    edit().end(false);
    // One character more than fits: refused with a beep, as a letter would be.
    QTest::keyClick(&edit(), Qt::Key_4);
    EXPECT_TRUE(spin().text() == full);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(changes(), 0);

    // Replacing all of it is an edit like any other.
    QGuiApplication::clipboard()->setText("-8");
    // With everything selected nothing stays, so the length after the paste is 0 + 2 and not
    // kLimit + 2.
    QTest::keyClick(&edit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&edit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(spin().text(), "-8");
    EXPECT_EQ(values, std::vector<int>{-8});
    // Still the beep for the typed 4; the paste added none.
    EXPECT_EQ(beeps, 1);
}

TEST_F(SpinEditFixture, ARefusedPasteLeavesNothingToUndoOrRedo)
{
    spin().setText("1");
    edit().end(false);
    // "12" and kLimit more characters are over the limit, so this paste is refused.
    QGuiApplication::clipboard()->setText(QString(kLimit, u'7'));
    QTest::keyClick(&edit(), Qt::Key_2);
    QTest::keyClick(&edit(), Qt::Key_V, Qt::ControlModifier);
    // Were the refused paste on the undo stack, this would take back the paste and leave "12".
    QTest::keyClick(&edit(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(spin().text(), "1") << "undo took back the typed digit, the edit before the paste";
    QTest::keyClick(&edit(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(spin().text(), "12");
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into macro arguments.
    EXPECT_EQ(values, (std::vector<int>{12, 1, 12}));
    EXPECT_EQ(beeps, 1);
}

TEST_F(SpinEditFixture, ALongerTextSetFromCodeIsHeldAndTheUserMayEditIt)
{
    // Ten characters over the limit that holds for the user's own insertions.
    const QString longer = zerosThen(kLimit + 10, "6");
    spin().setText(longer);
    EXPECT_TRUE(spin().text() == longer);
    EXPECT_EQ(spin().Value(), 6);
    edit().end(false);
    // Removing the 6 leaves zeros, which read as 0; typing 7 then reads as 7. The typed digit
    // brings the text back to kLimit + 10 characters and is still accepted, so a long text set
    // from code raises the ceiling to its own length.
    QTest::keyClick(&edit(), Qt::Key_Backspace);
    QTest::keyClick(&edit(), Qt::Key_7);
    EXPECT_EQ(spin().text().size(), longer.size());
    EXPECT_EQ(values, (std::vector<int>{0, 7}));
    EXPECT_EQ(beeps, 0) << "holding it, or editing it, is no refusal";
    // Leaving checks the text it holds again; that is no edit either.
    spin().clearFocus();
    EXPECT_EQ(beeps, 0);
    // A step writes plain decimal, so the long run of zeros is gone after 7 + 1.
    QTest::keyClick(&edit(), Qt::Key_Up);
    EXPECT_EQ(spin().text(), "8");
}

// --- Loading, setting Value and leaving -----------------------------------------------

TEST_F(SpinEditFixture, StartsShowingZeroWithNoBoundsAndStepOne)
{
    EXPECT_EQ(spin().text(), "0");
    // Equal bounds mean no bounds, so 0 and 0 leave the value free.
    EXPECT_EQ(spin().MinValue(), 0);
    EXPECT_EQ(spin().MaxValue(), 0);
    EXPECT_EQ(spin().Increment(), 1);
    EXPECT_EQ(spin().sizeHint(), QSize(81, 22));
}

// Goes through the property system by name, and the ASSERTs fail if a name is not a declared
// property or the value cannot be converted.
TEST_F(SpinEditFixture, PropertiesSetAsADescriptionWouldRaiseNoOnChange)
{
    ASSERT_TRUE(spin().setProperty("MinValue", 0));
    ASSERT_TRUE(spin().setProperty("MaxValue", 0));
    ASSERT_TRUE(spin().setProperty("Value", 0));
    EXPECT_EQ(spin().text(), "0");
    // MinValue and MaxValue are both 0 here; if equal bounds did bind, -12 would be pulled to 0.
    ASSERT_TRUE(spin().setProperty("Value", -12));
    EXPECT_EQ(spin().text(), "-12");
    EXPECT_EQ(spin().property("Value").toInt(), -12);
    ASSERT_TRUE(spin().setProperty("Increment", 5));
    EXPECT_EQ(spin().Increment(), 5);
    EXPECT_EQ(changes(), 0);
}

TEST_F(SpinEditFixture, ValueIsReadFromTheTextAtEachCallWithoutChangingIt)
{
    // Equal bounds do not clamp, so " 12" still reads as 12, yet MinValue serves as the value of
    // unreadable text: "12x" reads as -3.
    spin().setMinValue(-3);
    spin().setMaxValue(-3);
    spin().setText(" 12");
    EXPECT_EQ(spin().Value(), 12);
    spin().setText("12x");
    EXPECT_EQ(spin().Value(), -3);
    EXPECT_EQ(spin().text(), "12x");
    EXPECT_EQ(changes(), 0);
}

TEST_F(SpinEditFixture, SettingTheValueItAlreadyShowsLeavesTheTextAlone)
{
    spin().setText("+07");
    // The new value is compared with the number the text reads as, not with its spelling: "+07" is
    // already 7 and is not rewritten to "7".
    spin().setValue(7);
    EXPECT_EQ(spin().text(), "+07");
    EXPECT_EQ(changes(), 0);
}

TEST_F(SpinEditFixture, SettingValueWithBoundsClampsIntoThem)
{
    spin().setMinValue(-5);
    spin().setMaxValue(5);
    spin().setValue(100);
    EXPECT_EQ(spin().text(), "5");
    // The lowest int is a fair test of the clamping, since a difference from a bound would
    // overflow where a comparison does not.
    spin().setValue(int32Min);
    EXPECT_EQ(spin().text(), "-5");
    EXPECT_EQ(changes(), 0);
}

struct LeaveCase
{
    const char *name;
    int minValue;
    int maxValue;
    QString text;
    QString textAfterLeaving;
    // How the focus goes: a context menu or another window taking it is no leaving.
    Qt::FocusReason reason = Qt::TabFocusReason;
};

class SpinEditLeaving : public SpinEditFixture, public ::testing::WithParamInterface<LeaveCase>
{
};

// Gives the spin edit the focus, moves it to another control for the row's reason and looks at
// what became of the text. Bounds are applied here, at leaving, and not while the text is typed or
// set.
TEST_P(SpinEditLeaving, RewritesOnlyAReadableValueOutsideDifferingBounds)
{
    const LeaveCase &c = GetParam();
    auto *other = new QLineEdit(&m_window); // owned by m_window
    other->move(10, 50);
    other->show();
    m_window.activateWindow();
    // Focus is granted just within the active window, so the hasFocus checks would fail without
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    spin().setMinValue(c.minValue);
    spin().setMaxValue(c.maxValue);
    spin().setText(c.text);
    spin().setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(edit().hasFocus());

    // Gives the line edit a selection to lose, which shows whether it was told that the focus
    // left.
    edit().selectAll();
    other->setFocus(c.reason);

    ASSERT_FALSE(edit().hasFocus());
    EXPECT_EQ(spin().text(), c.textAfterLeaving);
    EXPECT_EQ(changes(), 0);
    // The line edit hears of it: its selection stays only for a context menu or another
    // window, as a line edit's does.
    const bool away = c.reason == Qt::PopupFocusReason || c.reason == Qt::ActiveWindowFocusReason;
    // In rows whose text is rewritten the selection would go anyway; the rows that keep their text
    // show that the focus change itself clears it.
    EXPECT_EQ(edit().hasSelectedText(), away);
}

// With bounds 0 and 10, "25" becomes "10" and "-3" becomes "0", but "007" reads as 7, lies inside
// and keeps its spelling. "-" reads as no number and stays too. Bounds 10 and 0 act like 0 and 10.
// With 0 and 0 nothing is clamped, however large the text.
const LeaveCase leaveCases[] = {
    {"NoBoundsKeepsLoneMinus", 0, 0, "-", "-"},
    {"NoBoundsKeepsOutOfRange", 0, 0, "99999999999", "99999999999"},
    {"NoBoundsKeepsLargeValue", 0, 0, "123456", "123456"},
    {"NoBoundsKeepsNonPlainForm", 0, 0, "  $1F", "  $1F"},
    {"BoundsClampAbove", 0, 10, "25", "10"},
    {"BoundsClampBelow", 0, 10, "-3", "0"},
    {"BoundsKeepValueInside", 0, 10, "007", "007"},
    {"BoundsKeepUnreadableText", 0, 10, "-", "-"},
    {"ReversedBoundsClampAbove", 10, 0, "25", "10"},
    {"ReversedBoundsKeepValueInside", 10, 0, "5", "5"},
    {"AContextMenuLeavesTheTextAsTyped", 0, 10, "25", "25", Qt::PopupFocusReason},
    {"AnotherWindowLeavesTheTextAsTyped", 0, 10, "25", "25", Qt::ActiveWindowFocusReason},
    {"AClickElsewhereClamps", 0, 10, "25", "10", Qt::MouseFocusReason},
};

INSTANTIATE_TEST_SUITE_P(Focus, SpinEditLeaving, ::testing::ValuesIn(leaveCases), CaseName());

// --- Stepping ----------------------------------------------------------------------

enum class StepBy
{
    UpKey,
    DownKey,
    UpKeyRepeat,
    PageUpKey,
    PageDownKey,
    UpArrowClick,
    DownArrowClick
};

struct StepCase
{
    const char *name;
    int minValue;
    int maxValue;
    int increment;
    QString start;
    StepBy by;
    QString expectedText;
    // Zero where a step ends at the value already shown, as when a bound stops it.
    int expectedChanges;
};

class SpinEditStepping : public SpinEditFixture, public ::testing::WithParamInterface<StepCase>
{
protected:
    // Performs the action just once; the held key is the case where one action makes several
    // steps.
    void step(StepBy by)
    {
        switch (by) {
        case StepBy::UpKey:
            QTest::keyClick(&edit(), Qt::Key_Up);
            break;
        case StepBy::DownKey:
            QTest::keyClick(&edit(), Qt::Key_Down);
            break;
        case StepBy::UpKeyRepeat: {
            // A held key: one press, then the keyboard's repeats, then one release.
            QTest::sendKeyEvent(QTest::Press, &edit(), Qt::Key_Up, QString(), Qt::NoModifier);
            // Two repeats after the first press make three steps, hence "3" and 3 changes from a
            // start of "0".
            for (int i = 0; i < 2; ++i) {
                // The final true marks the event as auto-repeat, which keyClick cannot do.
                QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), true);
                QApplication::sendEvent(&edit(), &repeat);
            }
            QTest::sendKeyEvent(QTest::Release, &edit(), Qt::Key_Up, QString(), Qt::NoModifier);
            break;
        }
        case StepBy::PageUpKey:
            QTest::keyClick(&edit(), Qt::Key_PageUp);
            break;
        case StepBy::PageDownKey:
            QTest::keyClick(&edit(), Qt::Key_PageDown);
            break;
        case StepBy::UpArrowClick:
            // Clicks the arrow itself, so the button's own handling is tested along with the step.
            QTest::mouseClick(spin().upButton(), Qt::LeftButton);
            break;
        case StepBy::DownArrowClick:
            QTest::mouseClick(spin().downButton(), Qt::LeftButton);
            break;
        }
    }
};

TEST_P(SpinEditStepping, WritesTheNextValueInPlainDecimal)
{
    const StepCase &c = GetParam();
    // Setting these from code raises no change, so the count compared below belongs to the step
    // alone.
    spin().setMinValue(c.minValue);
    spin().setMaxValue(c.maxValue);
    spin().setIncrement(c.increment);
    spin().setText(c.start);

    step(c.by);

    EXPECT_EQ(spin().text(), c.expectedText);
    EXPECT_EQ(changes(), c.expectedChanges);
    // Stopping at a bound is no refusal and stays silent.
    EXPECT_EQ(beeps, 0);
}

// Without bounds the sum wraps in 32 bits: 2147483640 + 10 is 2147483650, less 4294967296 gives
// -2147483646. Ten steps of 2147483647 are 21474836470, which wraps to -10. With bounds the sum is
// clamped and must not wrap first: 2147483644 + 5 stops at 2147483646. The step comes before the
// clamp, so Down from 50 within 0 to 10 gives 49 and then 10, not 9. Unreadable text counts as
// MinValue: "x" with a minimum of 3 steps up to 4.
const StepCase stepCases[] = {
    {"UpKey", 0, 0, 1, "0", StepBy::UpKey, "1", 1},
    {"DownKey", 0, 0, 1, "0", StepBy::DownKey, "-1", 1},
    {"UpArrow", 0, 0, 1, "41", StepBy::UpArrowClick, "42", 1},
    {"DownArrow", 0, 0, 1, "41", StepBy::DownArrowClick, "40", 1},
    {"KeyboardRepeatStepsEachTime", 0, 0, 1, "0", StepBy::UpKeyRepeat, "3", 3},
    {"FromHexToPlainDecimal", 0, 0, 1, "$10", StepBy::UpKey, "17", 1},
    {"FromLeadingSpaces", 0, 0, 1, "  -7", StepBy::DownKey, "-8", 1},
    {"UpFromUnreadable", 0, 0, 1, "-", StepBy::UpKey, "1", 1},
    {"DownFromUnreadable", 0, 0, 1, "abc", StepBy::DownArrowClick, "-1", 1},
    {"UpFromEmpty", 0, 0, 1, "", StepBy::UpArrowClick, "1", 1},
    {"WrapsAtTheTop", 0, 0, 1, "2147483647", StepBy::UpKey, "-2147483648", 1},
    {"WrapsAtTheBottom", 0, 0, 1, "-2147483648", StepBy::DownArrowClick, "2147483647", 1},
    {"HexPatternWraps", 0, 0, 1, "$7FFFFFFF", StepBy::UpArrowClick, "-2147483648", 1},
    {"LargerIncrementWraps", 0, 0, 10, "2147483640", StepBy::UpKey, "-2147483646", 1},
    {"IncrementDown", 0, 0, 5, "3", StepBy::DownKey, "-2", 1},
    {"BoundsStopAtMax", 0, 10, 1, "10", StepBy::UpKey, "10", 0},
    {"BoundsStopAtMaxWithoutWrapping", int32Min, int32Max - 1, 5, "2147483644", StepBy::UpKey,
     "2147483646", 1},
    {"BoundsStopAtMin", -5, 5, 1, "-5", StepBy::DownArrowClick, "-5", 0},
    {"BoundsPullOutsideValueIn", 0, 10, 1, "50", StepBy::DownKey, "10", 1},
    {"BoundsUnreadableStartsFromMin", 3, 10, 1, "x", StepBy::UpKey, "4", 1},
    // Bounds given the wrong way round still bound: a step inside stays a step.
    {"ReversedBoundsStepInside", 10, 0, 1, "5", StepBy::UpKey, "6", 1},
    {"ReversedBoundsStepDownInside", 10, 0, 1, "5", StepBy::DownArrowClick, "4", 1},
    {"ReversedBoundsStopAtTheUpper", 10, 0, 1, "10", StepBy::UpKey, "10", 0},
    {"ReversedBoundsStopAtTheLower", 10, 0, 1, "0", StepBy::DownKey, "0", 0},
    // Page Up and Page Down: ten steps as one change.
    {"PageUpStepsTen", 0, 0, 1, "3", StepBy::PageUpKey, "13", 1},
    {"PageDownStepsTen", 0, 0, 1, "3", StepBy::PageDownKey, "-7", 1},
    {"PageUpStepsTenIncrements", 0, 0, 5, "0", StepBy::PageUpKey, "50", 1},
    {"PageUpFromUnreadable", 0, 0, 1, "5-", StepBy::PageUpKey, "10", 1},
    {"PageUpWrapsAtTheTop", 0, 0, 1, "2147483640", StepBy::PageUpKey, "-2147483646", 1},
    {"PageDownWrapsAtTheBottom", 0, 0, 1, "-2147483640", StepBy::PageDownKey, "2147483646", 1},
    {"PageUpWithAHugeIncrementWraps", 0, 0, int32Max, "0", StepBy::PageUpKey, "-10", 1},
    {"PageUpStopsAtTheBound", 0, 10, 1, "5", StepBy::PageUpKey, "10", 1},
    {"PageDownAtTheBoundChangesNothing", 0, 10, 1, "0", StepBy::PageDownKey, "0", 0},
};

INSTANTIATE_TEST_SUITE_P(Steps, SpinEditStepping, ::testing::ValuesIn(stepCases), CaseName());

TEST_F(SpinEditFixture, TypingAfterAStepContinuesFromItsText)
{
    spin().setText("5");
    QTest::keyClick(&edit(), Qt::Key_Up);
    // The outcome shows where the step leaves the cursor: behind the text gives "60", in front
    // would give "06", and a selected text would be replaced by "0".
    QTest::keyClick(&edit(), Qt::Key_0);
    EXPECT_EQ(spin().text(), "60");
    EXPECT_EQ(values, (std::vector<int>{6, 60}));
}

// --- The focus and the keys it brings ---------------------------------------------------

// The spin edit holds the focus and hands the line edit what comes with it.
class SpinEditFocus : public SpinEditFixture
{
protected:
    void SetUp() override
    {
        m_other = new QLineEdit(&m_window); // owned by m_window
        m_other->move(10, 50);
        m_other->show();
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
        // Starts with the focus elsewhere, so that a test sees it arrive at the spin edit.
        m_other->setFocus(Qt::TabFocusReason);
    }

    QLineEdit *m_other = nullptr;
};

TEST_F(SpinEditFocus, TabGivesTheSpinEditTheFocusAndItsLineEditSelectsAll)
{
    spin().setText("123");
    QTest::keyClick(m_other, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &spin());
    // Both checks can hold together because QWidget::hasFocus asks the focus proxy where a widget
    // has one.
    EXPECT_TRUE(edit().hasFocus());
    EXPECT_EQ(edit().selectedText(), "123");
    // Sent to the spin edit, which must hand it on to the line edit; as the whole text is
    // selected, "123" becomes "4".
    QTest::keyClick(&spin(), Qt::Key_4);
    EXPECT_EQ(spin().text(), "4") << "typed over the selection";
}

TEST_F(SpinEditFocus, AClickIntoTheTextGivesTheSpinEditTheFocus)
{
    QTest::mouseClick(&edit(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(QApplication::focusWidget(), &spin());
    EXPECT_TRUE(edit().hasFocus());
}

TEST_F(SpinEditFocus, AKeyNobodyTakesGoesOnToTheParentOnce)
{
    spin().setFocus(Qt::TabFocusReason);
    EventCounter pressed(QEvent::KeyPress);
    // A key press that a child ignores goes on to its parent, so the window's filter sees what
    // neither the spin edit nor the line edit took.
    m_window.installEventFilter(&pressed);
    // To the focus, as the window system sends it, and to the line edit itself.
    for (QWidget *target : {static_cast<QWidget *>(&spin()), static_cast<QWidget *>(&edit())}) {
        // Cleared for each target, since both are held to the same count.
        pressed.count = 0;
        QTest::keyClick(target, Qt::Key_Escape);
        // 0 would mean that the key was swallowed, and 2 that it was passed up twice, once for
        // each of the two widgets.
        EXPECT_EQ(pressed.count, 1) << target->metaObject()->className();
    }
    EXPECT_EQ(changes(), 0);
    EXPECT_EQ(beeps, 0);
}

TEST_F(SpinEditFocus, TheLineEditsOwnKeysWinOverTheWindowsShortcutsAndOthersDoNot)
{
    int undoShortcuts = 0;
    int closeShortcuts = 0;
    // Shares its keys with the line edit's own undo, whereas Ctrl+W below means nothing to a line
    // edit. Qt first offers a key to the focus widget as a shortcut override, and the shortcut
    // runs if nobody claims it there.
    auto *undo = new QShortcut(QKeySequence::Undo, &m_window); // owned by m_window
    auto *close = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), &m_window);
    QObject::connect(undo, &QShortcut::activated, [&] { ++undoShortcuts; });
    QObject::connect(close, &QShortcut::activated, [&] { ++closeShortcuts; });
    spin().setFocus(Qt::TabFocusReason);
    spin().setText("5");
    edit().end(false);
    QTest::keyClick(&spin(), Qt::Key_7);
    // The 7 made the text "57"; back at "5" the key was used for editing, and the counter confirms
    // that the window's undo did not run.
    QTest::keyClick(&spin(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(spin().text(), "5") << "the line edit undid the typing";
    EXPECT_EQ(undoShortcuts, 0);
    QTest::keyClick(&spin(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(closeShortcuts, 1);
}

TEST_F(SpinEditFocus, ItsStepsWinOverTheWindowsShortcuts)
{
    // Each step key, alone or with a modifier, is the spin edit's while it has the focus; a
    // key it does not take still reaches the window's shortcut.
    const std::pair<QKeyCombination, int> keys[] = {
        {Qt::Key_Up, 1},         {Qt::Key_Down, -1},         {Qt::Key_PageUp, 10},
        {Qt::Key_PageDown, -10}, {Qt::CTRL | Qt::Key_Up, 1}, {Qt::SHIFT | Qt::Key_Down, -1},
    };
    int shortcuts = 0;
    for (const auto &[key, step] : keys) {
        // A shortcut for the very key pressed below, so a step key that got away would both raise
        // the counter and leave Value at 0.
        auto *shortcut = new QShortcut(QKeySequence(key), &m_window); // owned by m_window
        QObject::connect(shortcut, &QShortcut::activated, [&] { ++shortcuts; });
    }
    int f5 = 0;
    // The control case: with F5 seen to work, a count of 0 for the step keys means that they were
    // claimed, not that shortcuts are dead in this test.
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_F5), &m_window), &QShortcut::activated,
                     [&] { ++f5; });
    spin().setFocus(Qt::TabFocusReason);
    for (const auto &[key, step] : keys) {
        // Starting from 0 makes Value equal to the step itself, for example -10 after Page Down.
        spin().setValue(0);
        QTest::keyClick(&spin(), key.key(), key.keyboardModifiers());
        EXPECT_EQ(spin().Value(), step) << QKeySequence(key).toString().toStdString();
    }
    EXPECT_EQ(shortcuts, 0);
    QTest::keyClick(&spin(), Qt::Key_F5);
    EXPECT_EQ(f5, 1);
}

TEST_F(SpinEditFocus, AStepPaintsItsTextOnceAndItsReleaseNothing)
{
    spin().setFocus(Qt::TabFocusReason);
    // Lets the paints caused by the focus change finish before counting begins.
    QApplication::processEvents();
    EventCounter painted(QEvent::Paint);
    edit().installEventFilter(&painted);
    EventCounter parentReleased(QEvent::KeyRelease);
    m_window.installEventFilter(&parentReleased);
    for (const Qt::Key key : {Qt::Key_Up, Qt::Key_PageDown}) {
        painted.count = 0;
        // Press and release are sent apart so that a paint can be put down to the one or the
        // other.
        QTest::keyPress(&spin(), key);
        // Paint requests are queued and merged, so they are counted after the events have run. A
        // step that changed the text in two separately painted stages would show as 2.
        QApplication::processEvents();
        EXPECT_EQ(painted.count, 1) << "the step";
        QTest::keyRelease(&spin(), key);
        QApplication::processEvents();
        EXPECT_EQ(painted.count, 1) << "the release";
    }
    // Taken by nobody, as when the line edit had it.
    EXPECT_EQ(parentReleased.count, 2);
    // One change per key: Up takes 0 to 1, then Page Down takes 1 to -9.
    EXPECT_EQ(changes(), 2);
}

TEST_F(SpinEditFixture, LooksLikeASpinEditWithUpAboveDownAtTheRightEdge)
{
    spin().resize(81, 22);
    const QRect up = spin().upButton()->geometry();
    const QRect down = spin().downButton()->geometry();
    // The line edit fills the whole control, so the arrows lie on top of its right end and not
    // beside it.
    EXPECT_EQ(spin().lineEdit()->geometry(), QRect(0, 0, 81, 22));
    EXPECT_LT(up.bottom(), down.top());
    EXPECT_EQ(up.left(), down.left());
    EXPECT_GE(up.left(), 81 / 2);
    // QRect::right and bottom name the last pixel inside, so a control of 81 by 22 ends at 80 and
    // 21.
    EXPECT_LE(up.right(), 80);
    EXPECT_LE(down.bottom(), 21);
    EXPECT_EQ(spin().upButton()->direction(), SpinArrowButton::Direction::Up);
    EXPECT_EQ(spin().downButton()->direction(), SpinArrowButton::Direction::Down);
    // Clicking an arrow must not take the focus away from the text being edited.
    EXPECT_EQ(spin().upButton()->focusPolicy(), Qt::NoFocus);
}

} // namespace
