#pragma once

#include <QMenu>
#include <QPoint>
#include <QString>

class QAction;

// A context menu. Any entry can be made unavailable for a reason: it is then disabled and
// cannot be chosen, but the keys and the pointer still reach it like any other entry, and
// its reason is its description to assistive technology and its tooltip on the screen, so
// a screen reader user who arrives at it hears why. Each entry that has a key shows it.
// The menu itself does nothing with its entries but offer them.
class TPopupMenu : public QMenu
{
    Q_OBJECT

public:
    explicit TPopupMenu(QWidget *parent = nullptr);

    // Makes entry available, or unavailable because of reason (one sentence).
    void setAvailable(QAction *entry, bool available, const QString &reason = {});
    // Why entry is unavailable; empty while it is available.
    static QString unavailableReason(const QAction *entry);

    // Shows the menu with its top-left corner at the global point. Opened from the
    // keyboard, its first entry is current at once, so a screen reader says it.
    void popupAt(const QPoint &global, bool byKeys);
};
