/*
 * Builds the accessible tree of a popup menu from its actions. The menu's interface reads the
 * action list on each call and makes an entry's interface when first asked for it, keeping the id
 * to find it again. An entry holds guarded pointers to its menu and action, since assistive
 * technology may keep it longer than either lives, and most of its answers depend on isValid().
 * Pressing goes through actionNames(), which decides whether an entry can be pressed at all.
 */
#include "AccessiblePopupMenu.h"

#include <QAction>
#include <QKeySequence>
#include <toolkit/TPopupMenu.h>

namespace {

// An entry's text as said: without the "&" that marks its mnemonic ("&&" is one "&").
QString spoken(const QString &text)
{
    QString said;
    said.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skips the "&" and takes the character after it as it stands: "&Save && Close" gives
        // "Save & Close". A lone "&" at the end is dropped.
        if (text[i] == u'&') {
            if (++i == text.size())
                break;
        }
        said += text[i];
    }
    return said;
}

} // namespace

AccessiblePopupMenu::AccessiblePopupMenu(TPopupMenu *menu)
    : QAccessibleWidget(menu, QAccessible::PopupMenu)
{
}

TPopupMenu *AccessiblePopupMenu::menu() const
{
    return static_cast<TPopupMenu *>(widget());
}

int AccessiblePopupMenu::childCount() const
{
    return static_cast<int>(menu()->actions().size());
}

QAccessibleInterface *AccessiblePopupMenu::child(int index) const
{
    const QList<QAction *> entries = menu()->actions();
    if (index < 0 || index >= entries.size())
        return nullptr;
    QAction *entry = entries[index];
    // The id may outlive its interface, as nothing is removed from m_entries; Qt then finds no
    // interface for it, and a new one is registered in its place.
    if (const auto known = m_entries.constFind(entry); known != m_entries.cend())
        if (QAccessibleInterface *face = QAccessible::accessibleInterface(*known))
            return face;
    auto *face = new AccessibleMenuEntry(menu(), entry);
    m_entries.insert(entry, QAccessible::registerAccessibleInterface(face));
    return face;
}

int AccessiblePopupMenu::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *entry = child ? qobject_cast<QAction *>(child->object()) : nullptr;
    return entry ? static_cast<int>(menu()->actions().indexOf(entry)) : -1;
}

QAccessibleInterface *AccessiblePopupMenu::childAt(int x, int y) const
{
    // The point comes in screen coordinates, while actionAt() takes the menu's own.
    QAction *entry = menu()->actionAt(menu()->mapFromGlobal(QPoint(x, y)));
    return entry ? child(static_cast<int>(menu()->actions().indexOf(entry))) : nullptr;
}

AccessibleMenuEntry::AccessibleMenuEntry(TPopupMenu *menu, QAction *entry)
    : m_menu(menu), m_entry(entry)
{
}

bool AccessibleMenuEntry::isValid() const
{
    // An action taken out of the menu but not deleted is invalid too, so the list is checked as
    // well as the pointers.
    return m_menu && m_entry && m_menu->actions().contains(m_entry.data());
}

QObject *AccessibleMenuEntry::object() const
{
    return m_entry;
}

QWindow *AccessibleMenuEntry::window() const
{
    return m_menu ? m_menu->windowHandle() : nullptr;
}

QAccessibleInterface *AccessibleMenuEntry::parent() const
{
    return QAccessible::queryAccessibleInterface(m_menu.data());
}

QAccessibleInterface *AccessibleMenuEntry::child(int) const
{
    return nullptr;
}

int AccessibleMenuEntry::childCount() const
{
    return 0;
}

int AccessibleMenuEntry::indexOfChild(const QAccessibleInterface *) const
{
    return -1;
}

QAccessibleInterface *AccessibleMenuEntry::childAt(int, int) const
{
    return nullptr;
}

QRect AccessibleMenuEntry::rect() const
{
    if (!isValid())
        return {};
    // actionGeometry() is relative to the menu: an entry at (4, 30) in a menu at (200, 100) on
    // screen is at (204, 130).
    const QRect place = m_menu->actionGeometry(m_entry);
    return place.translated(m_menu->mapToGlobal(QPoint(0, 0)));
}

QAccessible::Role AccessibleMenuEntry::role() const
{
    return m_entry && m_entry->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
}

QAccessible::State AccessibleMenuEntry::state() const
{
    QAccessible::State state;
    // Returns before the lines below, which use both pointers unchecked.
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.disabled = !m_entry->isEnabled();
    state.invisible = !m_entry->isVisible() || !m_menu->isVisible();
    state.focusable = true;
    // The highlighted entry counts as focused, hot-tracked and selected alike.
    const bool current = m_menu->activeAction() == m_entry;
    state.focused = current;
    state.hotTracked = current;
    state.selectable = true;
    state.selected = current;
    state.checkable = m_entry->isCheckable();
    state.checked = m_entry->isChecked();
    return state;
}

QString AccessibleMenuEntry::text(QAccessible::Text t) const
{
    if (!isValid())
        return {};
    switch (t) {
    case QAccessible::Name:
        return spoken(m_entry->text());
    case QAccessible::Description:
        return m_entry->isEnabled() ? QString() : TPopupMenu::unavailableReason(m_entry);
    case QAccessible::Accelerator:
        return m_entry->shortcut().toString(QKeySequence::NativeText);
    case QAccessible::Help:
        return m_entry->whatsThis();
    default:
        return {};
    }
}

void AccessibleMenuEntry::setText(QAccessible::Text, const QString &) {}

void *AccessibleMenuEntry::interface_cast(QAccessible::InterfaceType t)
{
    // The cast moves the pointer to the action base, which lies elsewhere in the object than the
    // first base; a bare this would be misread through the void pointer.
    if (t == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

QStringList AccessibleMenuEntry::actionNames() const
{
    if (!isValid() || !m_entry->isEnabled() || m_entry->isSeparator())
        return {};
    return {pressAction()};
}

void AccessibleMenuEntry::doAction(const QString &actionName)
{
    // An empty actionNames() also covers an entry no longer valid, so m_menu can be used below.
    if (actionName != pressAction() || actionNames().isEmpty())
        return;
    // As a click on it: the menu closes, then the entry does its work.
    QPointer<QAction> entry = m_entry;
    // Hiding may run code that deletes the action, and this interface goes with it; the guarded
    // copy on the stack can still be checked afterwards.
    m_menu->hide();
    if (entry)
        entry->trigger();
}

QStringList AccessibleMenuEntry::keyBindingsForAction(const QString &actionName) const
{
    if (actionName != pressAction() || !m_entry || m_entry->shortcut().isEmpty())
        return {};
    return {m_entry->shortcut().toString(QKeySequence::NativeText)};
}
