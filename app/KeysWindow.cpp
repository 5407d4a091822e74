/*
 * Fills a two-column tree from keysAndMouse() once, in the constructor, and turns the selected
 * rows into text on demand. Each place becomes a top-level item and its uses the children, a shape
 * selectedText() relies on to tell a heading from a key's row. The copy action puts that same text
 * on the clipboard.
 */
#include "KeysWindow.h"

#include "KeysAndMouse.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QStringList>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

KeysWindow::KeysWindow(QWidget *parent) : QDialog(parent), m_list(new QTreeWidget(this))
{
    setWindowTitle(QStringLiteral("Keys and mouse"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setAccessibleDescription(
        QStringLiteral("Every key and use of the mouse the program takes, and what each does"));
    m_list->setAccessibleName(QStringLiteral("Keys and mouse"));
    m_list->setAccessibleDescription(
        QStringLiteral("Each key or use of the mouse and what it does, by where it acts"));
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("Key or mouse"), QStringLiteral("What it does")});
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    for (const KeyPlace &place : keysAndMouse()) {
        auto *group = new QTreeWidgetItem(m_list, {QString::fromUtf8(place.where)});
        // Spanning works only on an item already in a tree, which passing m_list to the
        // constructor has seen to.
        group->setFirstColumnSpanned(true);
        QFont bold = group->font(0);
        bold.setBold(true);
        group->setFont(0, bold);
        for (const KeyUse &use : place.uses)
            new QTreeWidgetItem(group, {QString::fromUtf8(use.keys), QString::fromUtf8(use.does)});
    }
    m_list->expandAll();
    // Measured after expandAll(), so that the children's texts count; the minimum width below is
    // built from these column widths.
    m_list->resizeColumnToContents(0);
    m_list->resizeColumnToContents(1);
    // Every row whole, without a scroll bar across.
    m_list->setMinimumWidth(m_list->header()->length() + 2 * m_list->frameWidth() +
                            m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    m_list->setCurrentItem(m_list->topLevelItem(0));

    auto *copy = new QAction(m_list); // owned by the list, where the key acts
    copy->setShortcut(QKeySequence::Copy);
    // Ctrl+C acts only while the list itself has the focus, not from the Close button.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this,
            [this] { QGuiApplication::clipboard()->setText(selectedText()); });
    m_list->addAction(copy);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so the button and Escape end in the same QDialog::reject().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(sizeHint().width(), 520);
    m_list->setFocus();
}

QString KeysWindow::selectedText() const
{
    QStringList lines;
    // The iterator walks the tree from top to bottom, so the lines come in list order, whatever
    // order the rows were selected in.
    for (QTreeWidgetItemIterator row(m_list, QTreeWidgetItemIterator::Selected); *row; ++row) {
        const QTreeWidgetItem *item = *row;
        // A heading has no second column and so gets no tab: "In the window" stands alone, while a
        // key's row reads "Ctrl+W", a tab, "Close the window".
        lines << (item->childCount() > 0 || !item->parent()
                      ? item->text(0)
                      : item->text(0) + u'\t' + item->text(1));
    }
    return lines.isEmpty() ? QString() : lines.join(u'\n') + u'\n';
}
