#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <toolkit/Announcer.h>

// Makes each change of a widget's accessible description news to a screen reader user,
// once the hand rests. A screen reader drops a change of the description of any widget
// but the focused one, and Qt's bridge to AT-SPI hands it even that one without the new
// text, so the new description is also announced (Announcer). Through a burst of input
// the widget keeps the description it had; at the rest it takes the last one given, and
// only a description other than the one it has is announced. A move whose words stay as
// they were is confirmed instead, in the words asked for.
class DescriptionAnnouncer : public Announcer
{
    Q_OBJECT

public:
    // Announces the changes of described's description; a child of described.
    explicit DescriptionAnnouncer(QWidget *described);

    QWidget *described() const { return source(); }

    // The widget's description from the rest on.
    void setDescription(const QString &description);
    // Said at the rest unless the description changes by then; the words are made then.
    void confirm(std::function<QString()> words);
    // Whether a confirmation waits for the rest.
    bool confirming() const { return bool(m_confirmation); }

private:
    QString wordsAtRest();

    std::optional<QString> m_description;
    std::function<QString()> m_confirmation;
};
