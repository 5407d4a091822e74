#pragma once

#include <QAccessibleWidget>

class TForm;

// A form as assistive technology meets it: a frame (Qt takes a top-level plain widget for a
// panel), holding its controls but those a group of its holds (AccessibleLabel).
class AccessibleForm : public QAccessibleWidget
{
public:
    explicit AccessibleForm(TForm *form);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

private:
    QList<QAccessibleInterface *> held() const;
};
