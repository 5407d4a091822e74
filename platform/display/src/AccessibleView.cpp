/*
 * Gives Qt an accessible interface for the 3D view through a factory, and adds the view's keys to
 * the description it reports.
 */
#include "AccessibleView.h"

#include <QAccessible>
#include <display/TDXDraw.h>

namespace display {

namespace {

QAccessibleInterface *viewInterface(const QString &className, QObject *object)
{
    if (className == u"TDXDraw")
        return new AccessibleView(static_cast<TDXDraw *>(object));
    // Null makes Qt try the next factory, so other widgets keep their usual interface.
    return nullptr;
}

} // namespace

AccessibleView::AccessibleView(TDXDraw *view) : QAccessibleWidget(view, QAccessible::Canvas) {}

QString AccessibleView::text(QAccessible::Text t) const
{
    const QString own = QAccessibleWidget::text(t);
    const auto *view = static_cast<const TDXDraw *>(widget());
    // Before initialisation keys is empty, so the description stays the widget's own.
    const QString keys = view->Initialized() ? view->accessibleKeys() : QString();
    if (t != QAccessible::Description || keys.isEmpty())
        return own;
    return own.isEmpty() ? keys : own + u' ' + keys;
}

void AccessibleView::install()
{
    // Qt keeps each factory once, and asks the last installed first.
    QAccessible::installFactory(viewInterface);
}

} // namespace display
