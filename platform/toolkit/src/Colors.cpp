/*
 * Reads the application palette at each call, so a changed palette shows.
 */
#include "toolkit/Colors.h"

#include <QGuiApplication>
#include <QPalette>

QColor clBtnFace()
{
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
}
