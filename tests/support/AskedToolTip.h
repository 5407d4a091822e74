#pragma once

// A widget's tooltip as a user meets it: asked for with the toolkit's tooltip
// event over the widget's middle and read from the tip that shows.

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>

inline std::string askedToolTip(QWidget &widget)
{
    const QPoint middle = widget.rect().center();
    QHelpEvent request(QEvent::ToolTip, middle, widget.mapToGlobal(middle));
    QApplication::sendEvent(&widget, &request);
    EXPECT_TRUE(request.isAccepted()) << "nothing answered the tooltip's request";
    const std::string shown = QToolTip::text().toStdString();
    QToolTip::hideText();
    return shown;
}
