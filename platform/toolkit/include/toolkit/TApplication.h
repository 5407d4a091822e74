#pragma once

#include <QApplication>
#include <QString>
#include <QStringView>
#include <exception>

// The application object: initialises Qt, titles the application after its executable and
// shows every exception that escapes one of the program's handlers in a modal error box,
// after which the program goes on. The handlers run inside the toolkit's handler boundary
// (HandlerBoundary.h), which hands what they throw to handleException. It does not create
// any window of its own. Qt sees none of the command line but the program's name, and a
// display that cannot be opened ends the process with a sentence saying so (ToolkitStart).
// Once its loop runs, closing the last window ends it, whatever window shows after.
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

    // Delivers the event. Nothing should escape its handling (the handlers run inside the
    // handler boundary); as a last resort whatever still does goes to handleException and the
    // event counts as not handled. That keeps the program going, but not clean: Qt's widget
    // library is built without exception support, so an escape from an input handler skips
    // the clean-up of Qt's delivery (a key press leaks its weak pointer to the receiver).
    bool notify(QObject *receiver, QEvent *event) override;

    // The application object's handler for an exception that escaped a handler: shows its
    // message (a standard exception's what(), else unknownExceptionMessage()) with
    // showException, and the detail. Works under any application object; returns when the
    // box is closed.
    static void handleException(std::exception_ptr error, const QString &detail = {}) noexcept;

    // Shows message, as exceptionText words it, in a modal box titled with currentTitle(),
    // with an OK button and the stop icon; returns when the user has closed it. A detail
    // (the technical cause) is the box's accessible description: a screen reader reads it
    // after the words, which stay as they are on the screen.
    static void showException(const QString &message, const QString &detail = {});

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
