#pragma once

#include <QString>
#include <QWidget>
#include <functional>

// Tells a screen reader user what a widget has to say once the hand rests (InputRest):
// a notification under the widget, to assistive technology only, named as the widget and
// described by the words, which a screen reader speaks when it appears, after what it is
// saying. Words asked for before the rest replace those not yet said; empty words say
// nothing. It never shows on the screen and takes no focus.
class Announcer : public QWidget
{
    Q_OBJECT

public:
    // A child of source.
    explicit Announcer(QWidget *source);

    QWidget *source() const { return parentWidget(); }

    // Says what words gives, made at the rest.
    void sayAtRest(std::function<QString()> words);
    // What it said last: its accessible description.
    QString words() const { return m_words; }

private:
    void say(const QString &words);

    QString m_words;
};
