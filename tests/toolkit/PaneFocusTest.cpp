// F6 into a window's pane and back, as desktop programs cycle between panes; Tab keeps the
// window's own order, which leaves the pane out.

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <toolkit/PaneFocus.h>
#include <toolkit/TForm.h>

namespace {

class Panes : public ::testing::Test
{
protected:
    Panes()
    {
        m_window.resize(300, 200);
        m_pane = new QWidget(&m_window); // all owned by m_window
        m_pane->setGeometry(10, 10, 100, 100);
        m_pane->setFocusPolicy(Qt::ClickFocus);
        m_first = new QLineEdit(&m_window);
        m_first->move(150, 10);
        m_second = new QLineEdit(&m_window);
        m_second->move(150, 50);
        m_panes = new PaneFocus(m_pane);
        m_window.show();
        m_window.activateWindow();
    }

    void SetUp() override { ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window)); }

    static void press(Qt::KeyboardModifiers modifiers, Qt::Key key = Qt::Key_F6)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    static QWidget *focus() { return QApplication::focusWidget(); }

    TForm m_window;
    QWidget *m_pane;
    QLineEdit *m_first;
    QLineEdit *m_second;
    PaneFocus *m_panes;
};

TEST_F(Panes, F6MovesTheFocusIntoThePaneAndBackToTheControlThatHadIt)
{
    m_second->setFocus(Qt::TabFocusReason);
    press(Qt::NoModifier);
    EXPECT_EQ(focus(), m_pane);
    press(Qt::NoModifier);
    EXPECT_EQ(focus(), m_second);
    press(Qt::ShiftModifier);
    EXPECT_EQ(focus(), m_pane) << "Shift+F6 the same way round: there are two panes";
    press(Qt::ShiftModifier);
    EXPECT_EQ(focus(), m_second);

    // Tab still passes the pane by.
    press(Qt::NoModifier, Qt::Key_Tab);
    EXPECT_EQ(focus(), m_first);
    press(Qt::NoModifier, Qt::Key_Tab);
    EXPECT_EQ(focus(), m_second);
}

TEST_F(Panes, FromAPaneClickedFirstF6GoesToTheFirstTabStop)
{
    QTest::mouseClick(m_pane, Qt::LeftButton);
    ASSERT_EQ(focus(), m_pane);
    // The window gave the first line edit the focus as it was activated: that one it had.
    press(Qt::NoModifier);
    EXPECT_EQ(focus(), m_first);

    delete m_first;
    m_pane->setFocus();
    press(Qt::NoModifier);
    EXPECT_EQ(focus(), m_second) << "the control that had it is gone";
}

TEST_F(Panes, APaneThatCannotTakeTheFocusLeavesItWhereItIs)
{
    m_first->setFocus(Qt::TabFocusReason);
    m_pane->setEnabled(false);
    press(Qt::NoModifier);
    EXPECT_EQ(focus(), m_first);
    m_pane->setEnabled(true);
    m_pane->hide();
    press(Qt::NoModifier);
    EXPECT_EQ(focus(), m_first);
}

} // namespace
