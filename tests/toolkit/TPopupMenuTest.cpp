// A context menu whose unavailable entries say why: to assistive technology, as the
// entry's description, once the keys or the pointer arrive at it, and on the screen as
// its tooltip; such an entry cannot be chosen, by the keys, the pointer or a screen reader.

#include "QtPrinting.h"

#include <ActiveAccessibility.h>
#include <QAccessible>
#include <QAction>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QWidget>
#include <gtest/gtest.h>
#include <toolkit/TPopupMenu.h>
#include <vector>

namespace {

const QString kWhy = QStringLiteral("The 3D view is not set up yet.");

// Gives each test a visible owner window and a fresh menu. Tests address the entries by index in
// the order they are added: 0 is save, 1 is copy, 2 is keys.
class PopupMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        owner.resize(300, 200);
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
        menu = new TPopupMenu(&owner); // owned by owner
        save = menu->addAction(QStringLiteral("&Save picture…"));
        save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        copy = menu->addAction(QStringLiteral("Copy camera"));
        keys = menu->addAction(QStringLiteral("Keys && mouse…"));
    }

    void TearDown() override { menu->hide(); }

    // Qt caches the interface of an object and owns it, so tests must not delete what this
    // returns.
    QAccessibleInterface *face() { return QAccessible::queryAccessibleInterface(menu); }
    QAccessibleInterface *entry(int index) { return face()->child(index); }
    // Opened from the keyboard over the owner's middle, and shown.
    void openByKeys()
    {
        // The second argument says that the menu is opened by the keys, which makes its first
        // entry current.
        menu->popupAt(owner.mapToGlobal(QPoint(150, 100)), true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    }

    QWidget owner;
    TPopupMenu *menu = nullptr;
    QAction *save = nullptr;
    QAction *copy = nullptr;
    QAction *keys = nullptr;
};

TEST_F(PopupMenu, IsAPopupMenuOfItsEntriesNamedAsShownWithTheirKeys)
{
    openByKeys();
    ASSERT_NE(face(), nullptr);
    EXPECT_EQ(face()->role(), QAccessible::PopupMenu);
    ASSERT_EQ(face()->childCount(), 3);
    // The labels as shown: the single & of the first entry marks a mnemonic and is dropped, while
    // && in the last stands for one &.
    const char *names[] = {"Save picture…", "Copy camera", "Keys & mouse…"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(entry(i), nullptr);
        EXPECT_EQ(entry(i)->role(), QAccessible::MenuItem);
        EXPECT_EQ(entry(i)->text(QAccessible::Name), QString::fromUtf8(names[i]));
        EXPECT_EQ(entry(i)->parent()->object(), menu);
        EXPECT_EQ(face()->indexOfChild(entry(i)), i);
        // actionGeometry is relative to the menu while accessible rectangles are in screen
        // coordinates, hence the shift by the menu's screen origin.
        EXPECT_EQ(
            entry(i)->rect(),
            menu->actionGeometry(menu->actions()[i]).translated(menu->mapToGlobal(QPoint(0, 0))));
    }
    EXPECT_EQ(entry(0)->text(QAccessible::Accelerator), "Ctrl+S");
    EXPECT_EQ(entry(0), entry(0)) << "one interface an entry";
    const QPoint middle = entry(1)->rect().center();
    EXPECT_EQ(face()->childAt(middle.x(), middle.y()), entry(1));
}

TEST_F(PopupMenu, AnUnavailableEntrySaysWhyAndCannotBeChosen)
{
    QSignalSpy saved(save, &QAction::triggered);
    menu->setAvailable(save, false, kWhy);
    openByKeys();
    EXPECT_TRUE(entry(0)->state().disabled);
    EXPECT_EQ(entry(0)->text(QAccessible::Description), kWhy);
    EXPECT_EQ(TPopupMenu::unavailableReason(save), kWhy);
    EXPECT_TRUE(entry(0)->actionInterface()->actionNames().isEmpty());
    // No action is offered, but a caller may still ask for one, and the request must come to
    // nothing.
    entry(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Return acts on the current entry, so without this check the key press could miss the
    // unavailable one and prove nothing.
    ASSERT_EQ(menu->activeAction(), save);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_EQ(saved.count(), 0);
    EXPECT_TRUE(menu->isVisible()) << "an unavailable entry closes nothing";

    // Available again: nothing more to say, and chosen as any entry.
    menu->setAvailable(save, true);
    // The menu is still open, so the change has to show without reopening it.
    EXPECT_FALSE(entry(0)->state().disabled);
    EXPECT_EQ(entry(0)->text(QAccessible::Description), "");
    entry(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The spy has watched from the start, so 1 is this choice alone and the two earlier attempts
    // added none.
    EXPECT_EQ(saved.count(), 1);
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(PopupMenu, TheKeysArriveAtAnUnavailableEntryAndTellAssistiveTechnologyOfIt)
{
    ASSERT_TRUE(accessibility::activate());
    menu->setAvailable(copy, false, kWhy);
    openByKeys();
    EXPECT_EQ(menu->activeAction(), save) << "opened by the keys: the first entry is current";
    EXPECT_TRUE(entry(0)->state().focused);
    // Drops what opening the menu sent, so that the list below holds what the Down key caused.
    accessibility::clear();
    QTest::keyClick(menu, Qt::Key_Down);
    EXPECT_EQ(menu->activeAction(), copy) << "the unavailable entry was passed by";
    std::vector<int> focused;
    // An entry is reported as the menu object plus the entry's index, so both have to be looked
    // at.
    for (const accessibility::Sent &sent : accessibility::sent())
        if (sent.object == menu && sent.type == QAccessible::Focus)
            focused.push_back(sent.child);
    ASSERT_FALSE(focused.empty()) << "no focus event for the entry";
    EXPECT_EQ(focused.back(), 1);
    EXPECT_EQ(entry(focused.back())->text(QAccessible::Description), kWhy);
    EXPECT_TRUE(entry(1)->state().focused);
}

TEST_F(PopupMenu, OpenedByThePointerNoEntryIsCurrent)
{
    menu->popupAt(owner.mapToGlobal(QPoint(150, 100)), false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    EXPECT_EQ(menu->activeAction(), nullptr);
}

// A QAction without a tooltip of its own gives its text as one, so an available entry could easily
// show a tip that repeats its label; none is wanted here.
TEST_F(PopupMenu, AnUnavailableEntrysTooltipSaysWhyAndAnAvailableOneShowsNone)
{
    menu->setAvailable(save, false, kWhy);
    openByKeys();
    // Sends the menu the request that hovering would cause and returns the tip shown, or a null
    // string, which compares equal to "", when there is none.
    const auto tipOver = [&](QAction *action) {
        // The tip of the last request fades out first.
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        const QPoint at = menu->actionGeometry(action).center();
        QHelpEvent request(QEvent::ToolTip, at, menu->mapToGlobal(at));
        QApplication::sendEvent(menu, &request);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipOver(save), kWhy);
    EXPECT_EQ(tipOver(copy), "");
    menu->setAvailable(save, true);
    EXPECT_EQ(tipOver(save), "");
}

} // namespace
