// A widget's description made news to a screen reader once the hand rests: a notification
// under the widget, shown to assistive technology once for each new description, wherever
// the focus is, or with a confirmation when the words stay as they were.

#include <ActiveAccessibility.h>
#include <HandRests.h>
#include <QAccessible>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <toolkit/DescriptionAnnouncer.h>

namespace {

class Announcer : public ::testing::Test
{
protected:
    Announcer()
    {
        m_window.resize(200, 100);
        m_described = new QWidget(&m_window); // all owned by m_window
        m_described->setGeometry(10, 10, 100, 50);
        m_described->setFocusPolicy(Qt::ClickFocus);
        m_described->setAccessibleName("3D view");
        m_described->setAccessibleDescription("Nothing yet.");
        m_other = new QLineEdit(&m_window);
        m_other->move(10, 70);
        m_announcer = new DescriptionAnnouncer(m_described);
        m_window.show();
    }

    static QAccessibleInterface *face(QObject *object)
    {
        return QAccessible::queryAccessibleInterface(object);
    }
    int shown() const { return accessibility::count(m_announcer, QAccessible::ObjectShow); }
    int described() const
    {
        return accessibility::count(m_described, QAccessible::DescriptionChanged);
    }
    std::string said() const
    {
        return face(m_announcer)->text(QAccessible::Description).toStdString();
    }
    std::string description() const { return m_described->accessibleDescription().toStdString(); }
    bool rests() { return handRests(&m_window); }

    QWidget m_window;
    QWidget *m_described;
    QLineEdit *m_other;
    DescriptionAnnouncer *m_announcer;
};

TEST_F(Announcer, IsANotificationUnderTheWidgetNamedAsItAndNeverOnTheScreen)
{
    EXPECT_EQ(m_announcer->described(), m_described);
    EXPECT_FALSE(m_announcer->isVisible());
    QAccessibleInterface *notification = face(m_announcer);
    ASSERT_NE(notification, nullptr);
    EXPECT_EQ(notification->role(), QAccessible::Notification);
    EXPECT_FALSE(notification->state().focusable);
    EXPECT_EQ(notification->text(QAccessible::Name), "3D view");
    EXPECT_EQ(said(), "") << "nothing said yet";
    EXPECT_EQ(notification->parent(), face(m_described));
    EXPECT_GE(face(m_described)->indexOfChild(notification), 0) << "a child in the tree";

    m_announcer->setDescription("The box, near.");
    EXPECT_EQ(description(), "Nothing yet.") << "not before the rest";
    ASSERT_TRUE(rests());
    EXPECT_EQ(description(), "The box, near.");
    EXPECT_EQ(said(), "The box, near.");
}

class Announcing : public Announcer
{
protected:
    void SetUp() override
    {
        if (!accessibility::activate())
            GTEST_SKIP() << "this platform has no accessibility to turn on";
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
        face(m_announcer); // a client has asked for it
        accessibility::clear();
    }
};

TEST_F(Announcing, ShowsOnceTheHandRestsOnceForEachNewDescriptionWhereverTheFocusIs)
{
    m_other->setFocus();
    m_announcer->setDescription("The box, far.");
    m_announcer->setDescription("The box, near.");
    EXPECT_EQ(shown(), 0) << "not during the burst";
    EXPECT_EQ(described(), 0);
    ASSERT_TRUE(rests());
    EXPECT_EQ(described(), 1);
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(said(), "The box, near.") << "the last one given, the others never";
    // The description is the widget's before a screen reader reads the notification.
    const std::vector<accessibility::Sent> sent = accessibility::sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().type, QAccessible::ObjectShow);

    m_announcer->setDescription("The box, near.");
    rests();
    EXPECT_EQ(described(), 1) << "the same words again are no news";
    EXPECT_EQ(shown(), 1);

    // Away and back within one burst: nothing to say.
    m_announcer->setDescription("The box, far.");
    m_announcer->setDescription("The box, near.");
    rests();
    EXPECT_EQ(shown(), 1);

    // With the focus a screen reader would read the change itself, were it handed the
    // text; Qt hands it the object instead.
    m_described->setFocus();
    m_announcer->setDescription("The box, far.");
    ASSERT_TRUE(rests());
    EXPECT_EQ(described(), 2);
    EXPECT_EQ(shown(), 2);
}

TEST_F(Announcing, ConfirmsAMoveWhoseWordsStayAndOnlyThat)
{
    struct
    {
        const char *name;
        const char *description; // given in the burst, or none
        std::string said;        // at the rest; empty for nothing
    } const cases[] = {
        {"WordsUnchanged", "Nothing yet.", "Turned 5 degrees left."},
        {"NoDescriptionGiven", nullptr, "Turned 5 degrees left."},
        {"NewWordsWin", "The box, near.", "The box, near."},
    };
    int expectedShown = 0;
    for (const auto &c : cases) {
        m_described->setAccessibleDescription("Nothing yet.");
        int made = 0;
        m_announcer->confirm([&] {
            ++made;
            return QStringLiteral("Turned 5 degrees left.");
        });
        if (c.description)
            m_announcer->setDescription(c.description);
        EXPECT_TRUE(m_announcer->confirming()) << c.name;
        ASSERT_TRUE(rests()) << c.name;
        EXPECT_FALSE(m_announcer->confirming()) << c.name;
        ++expectedShown;
        EXPECT_EQ(shown(), expectedShown) << c.name;
        EXPECT_EQ(said(), c.said) << c.name;
        EXPECT_EQ(made, c.said == "Turned 5 degrees left." ? 1 : 0)
            << c.name << ": the words are made only when said";
    }
    // A confirmation the new words won over was for that burst: the next rest says nothing.
    m_announcer->setDescription("The box, near.");
    rests();
    EXPECT_EQ(shown(), expectedShown);
}

} // namespace
