#pragma once

#include <QString>
#include <QWidget>

// Makes each change of a widget's accessible description news to a screen reader user.
// A screen reader drops a change of the description of any widget but the focused one,
// and Qt's bridge to AT-SPI hands it even that one without the new text. So each change
// is also announced: this shows, to assistive technology only, as a notification under
// the widget, named as the widget and described by its new description, which a screen
// reader speaks when it appears, after what it is saying. It never shows on the screen.
class DescriptionAnnouncer : public QWidget
{
    Q_OBJECT

public:
    // Announces the changes of described's description; a child of described.
    explicit DescriptionAnnouncer(QWidget *described);

    QWidget *described() const { return parentWidget(); }

    // Gives the described widget this accessible description; a new one is told to
    // assistive technology and announced once, the one it already has changes nothing.
    void setDescription(const QString &description);
};
