#pragma once

#include <QColor>

// The desktop's button-face colour (the application palette's Button colour), used as the
// background of forms and of controls that have nothing of their own to show yet.
// Needs a QGuiApplication.
QColor clBtnFace();
