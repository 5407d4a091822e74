#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

class QAction;
class TPopupMenu;

// A context menu as assistive technology meets it: a popup menu whose children are its
// entries, in order. Qt's own menu items carry no description; these say why an
// unavailable entry is so.
class AccessiblePopupMenu : public QAccessibleWidget
{
public:
    explicit AccessiblePopupMenu(TPopupMenu *menu);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

private:
    TPopupMenu *menu() const;

    // Each entry's interface, made once and then owned by Qt's cache, which drops it with
    // its entry.
    mutable QHash<QAction *, QAccessible::Id> m_entries;
};

// One entry of a context menu: a menu item named by its text, with its key, described
// while unavailable by why, which can be pressed while available.
class AccessibleMenuEntry : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    AccessibleMenuEntry(TPopupMenu *menu, QAction *entry);

    bool isValid() const override;
    QObject *object() const override;
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString &text) override;
    void *interface_cast(QAccessible::InterfaceType t) override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    QPointer<TPopupMenu> m_menu;
    QPointer<QAction> m_entry;
};
