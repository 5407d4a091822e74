#include "toolkit/Announcer.h"

#include "ToolkitAccessibility.h"

#include <QAccessible>
#include <toolkit/InputRest.h>
#include <utility>

Announcer::Announcer(QWidget *source) : QWidget(source)
{
    installToolkitAccessibility();
    // Shown with its parent otherwise; it has nothing to draw.
    hide();
}

void Announcer::sayAtRest(std::function<QString()> words)
{
    InputRest::of(this).atRest(this, [this, words = std::move(words)] {
        if (words)
            say(words());
    });
}

void Announcer::say(const QString &words)
{
    if (words.isEmpty())
        return;
    m_words = words;
    // The notification appearing is what a screen reader speaks; it reads it then.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
