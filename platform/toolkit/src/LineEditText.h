#pragma once

#include <QAccessible>
#include <QPointer>

class QLineEdit;

// A line edit's text as assistive technology reads and edits it. Edits are made as
// the user's own (the text replaced where the user would select and type), so they
// raise textEdited, and through it a spin edit's OnChange, once each; an edit that
// leaves the text as it was is not made. Character geometry follows the line edit's
// font and margins, not its private layout: exact unless the text scrolls.
class LineEditText : public QAccessibleTextInterface, public QAccessibleEditableTextInterface
{
public:
    explicit LineEditText(QLineEdit *edit) : m_edit(edit) {}

    // Replaces the characters from start up to end with text, as one edit by the user.
    void edit(int startOffset, int endOffset, const QString &text);
    // This as the text or editable text interface an accessible interface_cast asks
    // for; null for any other.
    void *interfaceFor(QAccessible::InterfaceType t);

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
    QPointer<QLineEdit> m_edit;
};
