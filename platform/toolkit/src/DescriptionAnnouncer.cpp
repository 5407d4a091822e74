/*
 * Holds a new description and a confirmation until input rests, then says one at most: a changed
 * description wins. Both setters queue wordsAtRest(), so calls made before the rest merge into
 * one.
 */
#include "toolkit/DescriptionAnnouncer.h"

#include <utility>

DescriptionAnnouncer::DescriptionAnnouncer(QWidget *described) : Announcer(described) {}

void DescriptionAnnouncer::setDescription(const QString &description)
{
    m_description = description;
    sayAtRest([this] { return wordsAtRest(); });
}

void DescriptionAnnouncer::confirm(std::function<QString()> words)
{
    m_confirmation = std::move(words);
    sayAtRest([this] { return wordsAtRest(); });
}

QString DescriptionAnnouncer::wordsAtRest()
{
    // Taken out first, so a confirmation that loses to a description is not said later.
    const std::function<QString()> confirmation = std::exchange(m_confirmation, nullptr);
    QWidget *widget = described();
    if (m_description && *m_description != widget->accessibleDescription()) {
        widget->setAccessibleDescription(*m_description);
        return *m_description;
    }
    return confirmation ? confirmation() : QString();
}
