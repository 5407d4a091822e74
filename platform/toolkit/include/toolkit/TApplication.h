#pragma once

#include <QApplication>
#include <QString>
#include <QStringView>

// The application object: initialises Qt, titles the application after its executable and
// reports every exception that escapes the delivery of an event in a modal error box, after
// which the program goes on. It does not create any window of its own.
class TApplication : public QApplication
{
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);

    // The title shown on error boxes and as the forms' icon text. Window captions stay as
    // each window sets them.
    QString title() const;

    // The running application's title: its TApplication's, else Qt's display name.
    static QString currentTitle();

    // Delivers the event; an exception escaping its handling is shown by showException and
    // the event counts as not handled.
    bool notify(QObject *receiver, QEvent *event) override;

    // Shows message, as exceptionText words it, in a modal box titled with the application's
    // title, with an OK button and the stop icon; returns when the user has closed it.
    void showException(const QString &message);

    // The title for an executable: its file name without the directory and without
    // everything from the first "." on, every character after the first lower-cased.
    static QString titleFromExecutable(QStringView executablePath);

    // The error box's text: the message, with "." appended when it is not empty and its
    // last character's code is greater than that of ".".
    static QString exceptionText(QStringView message);

    // What the box says for an exception that carries no message of its own.
    static QString unknownExceptionMessage();

private:
    QString m_title;
};
