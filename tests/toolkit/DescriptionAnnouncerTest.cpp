// A widget's description made news to a screen reader: a notification under the widget,
// shown to assistive technology once for each new description, wherever the focus is.

#include <ActiveAccessibility.h>
#include <QAccessible>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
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

    QWidget m_window;
    QWidget *m_described;
    QLineEdit *m_other;
    DescriptionAnnouncer *m_announcer;
};

TEST_F(Announcer, IsANotificationUnderTheWidgetNamedAndDescribedAsItAndNeverOnTheScreen)
{
    EXPECT_EQ(m_announcer->described(), m_described);
    EXPECT_FALSE(m_announcer->isVisible());
    QAccessibleInterface *notification = face(m_announcer);
    ASSERT_NE(notification, nullptr);
    EXPECT_EQ(notification->role(), QAccessible::Notification);
    EXPECT_FALSE(notification->state().focusable);
    EXPECT_EQ(notification->text(QAccessible::Name), "3D view");
    EXPECT_EQ(notification->text(QAccessible::Description), "Nothing yet.");
    EXPECT_EQ(notification->parent(), face(m_described));
    EXPECT_GE(face(m_described)->indexOfChild(notification), 0) << "a child in the tree";

    m_announcer->setDescription("The box, near.");
    EXPECT_EQ(m_described->accessibleDescription(), "The box, near.");
    EXPECT_EQ(notification->text(QAccessible::Description), "The box, near.");
}

TEST_F(Announcer, ShowsOnceForEachNewDescriptionWhereverTheFocusIs)
{
    if (!accessibility::activate())
        GTEST_SKIP() << "this platform has no accessibility to turn on";
    m_window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    face(m_announcer); // a client has asked for it
    accessibility::clear();

    m_other->setFocus();
    m_announcer->setDescription("The box, near.");
    EXPECT_EQ(described(), 1);
    EXPECT_EQ(shown(), 1);
    // The description is the widget's before a screen reader reads the notification.
    const std::vector<accessibility::Sent> sent = accessibility::sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().type, QAccessible::ObjectShow);

    m_announcer->setDescription("The box, near.");
    EXPECT_EQ(described(), 1) << "the same words again are no news";
    EXPECT_EQ(shown(), 1);

    // With the focus a screen reader would read the change itself, were it handed the
    // text; Qt hands it the object instead.
    m_described->setFocus();
    m_announcer->setDescription("The box, far.");
    EXPECT_EQ(described(), 2);
    EXPECT_EQ(shown(), 2);
}

} // namespace
