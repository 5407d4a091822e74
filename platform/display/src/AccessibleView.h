#pragma once

#include <QAccessibleWidget>

class TDXDraw;

namespace display {

// The 3D view as assistive technology meets it: a canvas (a control that draws and takes
// input), named as the view is and described by its description and, once it takes keys,
// the keys it takes: a screen reader reads no accessible help, but speaks the description
// of what takes the focus.
class AccessibleView : public QAccessibleWidget
{
public:
    explicit AccessibleView(TDXDraw *view);

    QString text(QAccessible::Text t) const override;

    // Puts the view's interface before Qt's own; cheap to call again.
    static void install();
};

} // namespace display
