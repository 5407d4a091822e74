#include "ToolkitAccessibility.h"

#include "AccessibleAnnouncement.h"
#include "AccessibleForm.h"
#include "AccessibleLabel.h"
#include "AccessibleSpinEdit.h"

#include <QAccessible>
#include <QLineEdit>
#include <toolkit/Announcer.h>
#include <toolkit/TForm.h>
#include <toolkit/TLabel.h>
#include <toolkit/TSpinEdit.h>

namespace {

// Asked with each class name of the object in turn, from its own class up; a null
// answer leaves the class to the next factory, Qt's last.
QAccessibleInterface *toolkitInterface(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (className == u"TSpinEdit")
        return new AccessibleSpinEdit(static_cast<TSpinEdit *>(widget));
    if (className == u"TLabel")
        return new AccessibleLabel(static_cast<TLabel *>(widget));
    // Whatever the announcer says (its subclasses reach here by this name).
    if (className == u"Announcer")
        return new AccessibleAnnouncement(static_cast<Announcer *>(widget));
    if (className == u"TForm")
        return new AccessibleForm(static_cast<TForm *>(widget));
    // The spin edit's own line edit: the spin edit speaks for it.
    if (className == u"QLineEdit" && qobject_cast<TSpinEdit *>(widget->parentWidget()))
        return new AccessibleSpinEditLine(static_cast<QLineEdit *>(widget));
    return nullptr;
}

} // namespace

void installToolkitAccessibility()
{
    // Qt keeps each factory once, and asks the last installed first.
    QAccessible::installFactory(toolkitInterface);
}
