#pragma once

#include <QDialog>

class QTreeWidget;

// A small window of its own that lists every key and use of the mouse the program takes
// (keysAndMouse()), grouped by where they act, as a tree a screen reader reads row by row:
// each row's key, then what it does. Escape or its Close button closes it; it does not
// hold the main window up. Ctrl+A and Ctrl+C copy the rows as text, a row a line, its
// key and what it does apart by a tab.
class KeysWindow : public QDialog
{
    Q_OBJECT

public:
    explicit KeysWindow(QWidget *parent = nullptr);

    QTreeWidget *list() const { return m_list; }
    // The selected rows, as Ctrl+C copies them.
    QString selectedText() const;

private:
    QTreeWidget *m_list;
};
