#include "toolkit/TPopupMenu.h"

#include "ToolkitAccessibility.h"

#include <QAction>
#include <QProxyStyle>

namespace {

// The application's style, but with disabled entries reachable like the others (as on
// Windows), which the desktop's style on Linux skips: a keyboard user could never hear
// why they are disabled.
class ReachableEntries : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returned) const override
    {
        if (hint == SH_Menu_AllowActiveAndDisabled)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// Kept on the entry itself, so that it goes with it.
constexpr char kReason[] = "TPopupMenu.unavailableReason";

} // namespace

TPopupMenu::TPopupMenu(QWidget *parent) : QMenu(parent)
{
    installToolkitAccessibility();
    auto *style = new ReachableEntries;
    style->setParent(this); // a widget's style stays its owner's
    setStyle(style);
    setToolTipsVisible(true);
}

void TPopupMenu::setAvailable(QAction *entry, bool available, const QString &reason)
{
    entry->setProperty(kReason, available ? QString() : reason);
    // An empty tooltip is none: the menu shows an entry's own tooltip only.
    entry->setToolTip(available ? QString() : reason);
    entry->setEnabled(available);
}

QString TPopupMenu::unavailableReason(const QAction *entry)
{
    return entry->property(kReason).toString();
}

void TPopupMenu::popupAt(const QPoint &global, bool byKeys)
{
    popup(global);
    if (byKeys && !actions().isEmpty())
        setActiveAction(actions().constFirst());
}
