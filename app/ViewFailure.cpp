#include "ViewFailure.h"

#include <toolkit/TApplication.h>

QString failureDescription(const QString &message, const QString &cause)
{
    // As the error box words it; a cause is one line, ended as a sentence.
    QString why;
    if (!message.isEmpty())
        why += u' ' + TApplication::exceptionText(message);
    if (!cause.isEmpty())
        why += u' ' + TApplication::exceptionText(cause);
    return QStringLiteral("The view could not start:") +
           (why.isEmpty() ? QStringLiteral(".") : why) +
           QStringLiteral(" Render + Flip does nothing.");
}
