/*
 * Serves reading, selecting and editing of a line edit's text by character offsets. The line edit
 * is not owned: m_edit turns null when it is destroyed, and calls then read as an empty text or do
 * nothing. Offsets come from outside, so most are brought into the text before use. Deleting,
 * inserting and replacing all end in edit, which keeps the rule of one user edit for each real
 * change.
 */
#include "LineEditText.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace {

// QLineEdit's fixed inner margin left of the text, in pixels.
constexpr int kTextIndent = 2;

int bounded(int offset, int size)
{
    return std::clamp(offset, 0, size);
}

} // namespace

void LineEditText::edit(int startOffset, int endOffset, const QString &text)
{
    if (!m_edit)
        return;
    const QString before = m_edit->text();
    const int size = static_cast<int>(before.size());
    int start = bounded(startOffset, size);
    int end = bounded(endOffset, size);
    // A reversed range means the same characters: 5 to 2 is taken as 2 to 5.
    if (start > end)
        std::swap(start, end);
    // The outcome is worked out first, since typing the same characters over themselves could
    // still raise textEdited. Replacing the "1" of "10" with "1" stops here.
    if (before.left(start) + text + before.mid(end) == before)
        return;
    // Selected and typed over as the user would: one textEdited, undo kept, length
    // limit obeyed.
    m_edit->setSelection(start, end - start);
    // insert replaces the selection, so an empty text just deletes it, and an empty range places
    // the cursor and inserts there.
    m_edit->insert(text);
}

void *LineEditText::interfaceFor(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return nullptr;
}

void LineEditText::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
    // The zeros written above stand as the answer when there is no such selection.
    if (!m_edit || selectionIndex != 0 || !m_edit->hasSelectedText())
        return;
    *startOffset = m_edit->selectionStart();
    *endOffset = m_edit->selectionEnd();
}

int LineEditText::selectionCount() const
{
    return m_edit && m_edit->hasSelectedText() ? 1 : 0;
}

void LineEditText::addSelection(int startOffset, int endOffset)
{
    // A line edit holds one selection: a new one replaces it.
    setSelection(0, startOffset, endOffset);
}

void LineEditText::removeSelection(int selectionIndex)
{
    if (m_edit && selectionIndex == 0)
        m_edit->deselect();
}

void LineEditText::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (!m_edit || selectionIndex != 0)
        return;
    const int size = characterCount();
    const int start = bounded(startOffset, size);
    // The length may be negative, which selects backwards: in "1234", offsets 3 and 1 give start 3
    // and length -2, so "23" is selected with the cursor at 1.
    m_edit->setSelection(start, bounded(endOffset, size) - start);
}

int LineEditText::cursorPosition() const
{
    return m_edit ? m_edit->cursorPosition() : 0;
}

void LineEditText::setCursorPosition(int position)
{
    if (m_edit)
        m_edit->setCursorPosition(bounded(position, characterCount()));
}

QString LineEditText::text(int startOffset, int endOffset) const
{
    if (!m_edit)
        return {};
    const int size = characterCount();
    const int start = bounded(startOffset, size);
    // A negative end means the end of the text, where bounded would make it 0: for "12345", 2 and
    // -1 give "345".
    const int end = endOffset < 0 ? size : bounded(endOffset, size);
    return start < end ? m_edit->text().mid(start, end - start) : QString();
}

int LineEditText::characterCount() const
{
    return m_edit ? static_cast<int>(m_edit->text().size()) : 0;
}

QRect LineEditText::characterRect(int offset) const
{
    // The offset just past the last character is refused as well, having no character to measure.
    if (!m_edit || offset < 0 || offset >= characterCount())
        return {};
    QStyleOptionFrame frame;
    frame.initFrom(m_edit);
    // initFrom sets only what widgets have in common, so the frame width is filled in here for the
    // style to inset the contents by.
    frame.lineWidth = m_edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, m_edit);
    const QRect contents = m_edit->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &frame, m_edit)
                               .marginsRemoved(m_edit->textMargins());
    const QFontMetrics metrics(m_edit->font());
    const QString shown = m_edit->text();
    const int x = contents.x() + kTextIndent + metrics.horizontalAdvance(shown.left(offset));
    // The added 1 puts an odd spare pixel above the text: a height of 20 with a 15-pixel font
    // gives 3 above and 2 below.
    const int y = contents.y() + (contents.height() - metrics.height() + 1) / 2;
    const QRect local(x, y, metrics.horizontalAdvance(shown.mid(offset, 1)), metrics.height());
    // Accessible geometry is in screen coordinates; offsetAtPoint makes the opposite conversion.
    return local.translated(m_edit->mapToGlobal(QPoint(0, 0)));
}

int LineEditText::offsetAtPoint(const QPoint &point) const
{
    if (!m_edit)
        return -1;
    const QPoint local = m_edit->mapFromGlobal(point);
    // Checked against the widget first, because cursorPositionAt gives the nearest caret position
    // even for a point outside.
    return m_edit->rect().contains(local) ? m_edit->cursorPositionAt(local) : -1;
}

void LineEditText::scrollToSubstring(int startIndex, int endIndex)
{
    // The line edit scrolls to keep its cursor in view: end first, so the start shows.
    setCursorPosition(endIndex);
    setCursorPosition(startIndex);
}

QString LineEditText::attributes(int, int *startOffset, int *endOffset) const
{
    // One run of plain text, no attributes of its own.
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void LineEditText::deleteText(int startOffset, int endOffset)
{
    edit(startOffset, endOffset, QString());
}

void LineEditText::insertText(int offset, const QString &text)
{
    edit(offset, offset, text);
}

void LineEditText::replaceText(int startOffset, int endOffset, const QString &text)
{
    edit(startOffset, endOffset, text);
}
