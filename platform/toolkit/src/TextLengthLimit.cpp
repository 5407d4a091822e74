#include "TextLengthLimit.h"

#include <QLineEdit>

TextLengthLimit::TextLengthLimit(QLineEdit *edit, qsizetype limit, std::function<void()> refused)
    : QValidator(edit), m_edit(edit), m_limit(limit), m_refused(std::move(refused)),
      m_heldLength(edit->text().size())
{
    // textChanged follows every change that stays, from the user or from code.
    connect(edit, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_heldLength = text.size(); });
    edit->setValidator(this);
}

QValidator::State TextLengthLimit::validate(QString &input, int &) const
{
    if (input.size() <= m_limit)
        return Acceptable;
    // The line edit undoes an invalid edit only when the text before it was valid, and only
    // an edit of the user's: text set from code comes with its undo history cleared. The
    // same test also keeps a check of the text already held (on leaving) from beeping.
    if (m_heldLength <= m_limit && m_edit->isUndoAvailable())
        m_refused();
    return Invalid;
}
