/*
 * Copies a spin edit's accessible name and description to its inner line edit, adding the note
 * there, and gives the arrow buttons fixed texts.
 */
#include "SpinEditAccessibility.h"

#include <QLineEdit>
#include <toolkit/SpinArrowButton.h>
#include <toolkit/TSpinEdit.h>

namespace {

void setAccessibleText(QWidget &widget, const QString &name, const QString &description)
{
    // Each change is an event to assistive technology; only real ones are sent.
    if (widget.accessibleName() != name)
        widget.setAccessibleName(name);
    if (widget.accessibleDescription() != description)
        widget.setAccessibleDescription(description);
}

} // namespace

void shareAccessibleText(TSpinEdit &spin, const QString &note)
{
    // Built afresh from the spin edit's own description, which is never written here, so a later
    // call replaces the old note instead of adding to it.
    QString description = spin.accessibleDescription();
    if (!note.isEmpty())
        description += description.isEmpty() ? note : u' ' + note;
    setAccessibleText(*spin.lineEdit(), spin.accessibleName(), description);
    setAccessibleText(*spin.upButton(), QStringLiteral("Step up"),
                      QStringLiteral("Raises the value by one step."));
    setAccessibleText(*spin.downButton(), QStringLiteral("Step down"),
                      QStringLiteral("Lowers the value by one step."));
}
