#pragma once

// What the view says once its set-up has failed.

#include <QString>

// That the view could not start, why (the error box's words and the technical cause, each
// when known, ended as the box ends its words), and that Render + Flip does nothing, e.g.
// "The view could not start: libd3drm.so not loaded. ... Render + Flip does nothing."
QString failureDescription(const QString &message, const QString &cause);
