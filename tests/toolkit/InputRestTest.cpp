// When the hand rests on a window: what waits for it is told once, in the order asked,
// and never while a key or a mouse button is held there. Driven through the rest's timer.

#include "CaseName.h"

#include <HandRests.h>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <toolkit/InputRest.h>
#include <vector>

namespace {

using rows::PrintTo;

class Rest : public ::testing::Test
{
protected:
    Rest()
    {
        m_window.resize(200, 100);
        m_edit = new QLineEdit(&m_window); // owned by m_window
        m_window.show();
    }

    InputRest &rest() { return InputRest::of(m_edit); }
    // Asks, for asker, that word be told at the rest.
    void ask(QObject *asker, std::string word)
    {
        // The word is captured by value because the call comes later, when the argument of ask()
        // is gone. The asker is the key: asking again with the same one replaces what waits for
        // it.
        rest().atRest(asker, [this, word] { told.push_back(word); });
    }

    QWidget m_window;
    QLineEdit *m_edit;
    std::vector<std::string> told;
};

TEST_F(Rest, IsTheWindowsOwnWithAPauseOf300Milliseconds)
{
    // A second window, to show that the rest is shared within a window but not between windows.
    QWidget other;
    EXPECT_EQ(&InputRest::of(&m_window), &rest()) << "one for the whole window";
    EXPECT_NE(&InputRest::of(&other), &rest());
    EXPECT_EQ(rest().pause(), std::chrono::milliseconds(300));
    EXPECT_EQ(rest().timer().interval(), 300);
    EXPECT_TRUE(rest().timer().isSingleShot());
    EXPECT_FALSE(rest().timer().isActive()) << "nothing waits";
}

TEST_F(Rest, TellsEachAskerOnceInTheOrderFirstAskedWithItsLastWords)
{
    QObject first, second;
    // On the heap, so that it can be destroyed while its words still wait.
    auto gone = std::make_unique<QObject>();
    ask(&first, "first, early");
    ask(&second, "second");
    ask(gone.get(), "gone");
    // Replaces the first asker's words but keeps its place, so "first, late" still comes before
    // "second".
    ask(&first, "first, late");
    EXPECT_TRUE(rest().waiting(&first));
    EXPECT_TRUE(told.empty()) << "nothing before the rest";
    // An asker destroyed before the rest takes its request with it: "gone" must not be told.
    gone.reset();

    ASSERT_TRUE(handRests(m_edit));
    EXPECT_EQ(told, (std::vector<std::string>{"first, late", "second"}));
    EXPECT_FALSE(rest().waiting(&first));
    EXPECT_FALSE(rest().timer().isActive());
    EXPECT_FALSE(handRests(m_edit)) << "told once";

    ask(&second, "now");
    // Tells the only one waiting, so the timer has nothing left to run for and stops.
    rest().tellNow(&second);
    EXPECT_EQ(told.back(), "now") << "told at once when asked to";
    EXPECT_FALSE(rest().timer().isActive());
}

// Input before the pause runs out; whether the rest has come when it does.
struct HoldCase
{
    const char *name;
    // Gets the window as well as the focused widget, since a modal window's opening is reported to
    // the window.
    std::function<void(QWidget &window, QWidget &focus)> input;
    bool rests;
};

// Takes the parameter through WithParamInterface, as Rest is already a ::testing::Test and
// TestWithParam would bring in that base a second time.
class RestHeld : public Rest, public ::testing::WithParamInterface<HoldCase>
{
};

TEST_P(RestHeld, ComesOnlyOnceNoKeyNorButtonIsHeld)
{
    m_window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    m_edit->setFocus();
    QObject asker;
    ask(&asker, "said");
    GetParam().input(m_window, *m_edit);
    // True for the held rows too, where nothing is told: the pause has run out, but the hand has
    // not rested. That is why `told` is checked apart from it.
    ASSERT_TRUE(handRests(m_edit));
    EXPECT_EQ(told.size(), GetParam().rests ? 1u : 0u);
    EXPECT_EQ(rest().handHeld(), !GetParam().rests);
}

// Sends a key event that can carry the auto-repeat flag, which QTest's key functions do not set.
void keyEvent(QWidget &to, QEvent::Type type, Qt::Key key, bool repeat = false)
{
    QKeyEvent event(type, key, Qt::NoModifier, QString(), repeat);
    QApplication::sendEvent(&to, &event);
}

// A modifier held alone does not keep the rest from coming, while another key or a mouse button
// does. Where the release will go elsewhere, the held key must be forgotten, or the window would
// wait for it forever.
const HoldCase kHolds[] = {
    {"NothingHeld", [](QWidget &, QWidget &) {}, true},
    {"KeyHeld", [](QWidget &, QWidget &f) { QTest::keyPress(&f, Qt::Key_Left); }, false},
    {"KeyPressedAndReleased", [](QWidget &, QWidget &f) { QTest::keyClick(&f, Qt::Key_Left); },
     true},
    {"KeyRepeating",
     [](QWidget &, QWidget &f) {
         // A held key can repeat as pairs of release and press, both flagged as repeats. The
         // flagged release must not pass for the hand letting go.
         QTest::keyPress(&f, Qt::Key_Left);
         keyEvent(f, QEvent::KeyRelease, Qt::Key_Left, true);
         keyEvent(f, QEvent::KeyPress, Qt::Key_Left, true);
     },
     false},
    {"ModifierHeld", [](QWidget &, QWidget &f) { QTest::keyPress(&f, Qt::Key_Shift); }, true},
    {"ButtonHeld", [](QWidget &, QWidget &f) { QTest::mousePress(&f, Qt::LeftButton); }, false},
    {"ButtonPressedAndReleased",
     [](QWidget &, QWidget &f) { QTest::mouseClick(&f, Qt::LeftButton); }, true},
    // Its release goes to whatever took the window's input.
    {"KeyHeldAsAModalWindowOpens",
     [](QWidget &w, QWidget &f) {
         QTest::keyPress(&f, Qt::Key_Left);
         // The event Qt sends to a window blocked by a modal one, sent here by hand so that no
         // dialog has to open.
         QEvent blocked(QEvent::WindowBlocked);
         QApplication::sendEvent(&w, &blocked);
     },
     true},
    {"KeyHeldAsTheFocusGoes",
     [](QWidget &, QWidget &f) {
         QTest::keyPress(&f, Qt::Key_Left);
         f.clearFocus();
     },
     true},
};

INSTANTIATE_TEST_SUITE_P(Input, RestHeld, ::testing::ValuesIn(kHolds), CaseName());

TEST_F(Rest, WaitsWhileInputWaitsToBeHandled)
{
    bool waiting = true;
    // Replaces the check for pending input with one the test controls. While it says true, the
    // pause runs out without telling anything and starts afresh.
    rest().setInputPending([&] { return waiting; });
    QObject asker;
    ask(&asker, "said");
    ASSERT_TRUE(handRests(m_edit));
    EXPECT_TRUE(told.empty());
    EXPECT_TRUE(rest().timer().isActive()) << "the pause starts again";
    waiting = false;
    ASSERT_TRUE(handRests(m_edit));
    EXPECT_EQ(told, std::vector<std::string>{"said"});
    // The check refers to a local variable, and the window's rest outlives this body, so it must
    // be taken out before the variable goes.
    rest().setInputPending(nullptr);
}

TEST_F(Rest, AHeldKeysReleaseStartsThePauseAgain)
{
    m_window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    m_edit->setFocus();
    QObject asker;
    ask(&asker, "said");
    QTest::keyPress(m_edit, Qt::Key_Left);
    // The pause runs out with the key down: nothing is told and the timer stays off, since the
    // release will start it again.
    ASSERT_TRUE(handRests(m_edit));
    EXPECT_FALSE(rest().timer().isActive()) << "waits for the release";
    QTest::keyRelease(m_edit, Qt::Key_Left);
    EXPECT_TRUE(rest().timer().isActive());
    ASSERT_TRUE(handRests(m_edit));
    EXPECT_EQ(told, std::vector<std::string>{"said"});

    // Nothing waits any more, so a whole key click must leave the timer off.
    QTest::keyClick(m_edit, Qt::Key_Left);
    EXPECT_FALSE(rest().timer().isActive()) << "input alone starts nothing";
}

} // namespace
