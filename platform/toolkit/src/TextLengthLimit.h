#pragma once

#include <QValidator>
#include <functional>

class QLineEdit;

// A line edit's validator that refuses every edit by the user that would make its text
// longer than a limit. The line edit then puts the text back as it was, whole (nothing of a
// paste or a drop is kept), raises no textEdited, and refused is called once. Text set from
// code is not limited; while such a text is longer than the limit, edits of it are let
// through as well, so the user can always shorten it.
class TextLengthLimit : public QValidator
{
public:
    // Installs itself on edit, which owns it.
    TextLengthLimit(QLineEdit *edit, qsizetype limit, std::function<void()> refused);

    State validate(QString &input, int &pos) const override;

private:
    QLineEdit *m_edit;
    qsizetype m_limit;
    std::function<void()> m_refused;
    // The length of the text the line edit holds: the one before the edit being validated.
    qsizetype m_heldLength = 0;
};
