#include "toolkit/TApplication.h"

#include "toolkit/ToolkitStart.h"

#include <QFont>
#include <QMessageBox>
#include <exception>

// Not Qt's applicationDisplayName: on X11 Qt would append that to every window's caption.
TApplication::TApplication(int &argc, char **argv)
    : QApplication(ToolkitStart::begin(argc), argv),
      m_title(titleFromExecutable(applicationFilePath()))
{
    ToolkitStart::end();
    // Qt ends the loop when the last window closes through a posted event, which any window
    // shown before its delivery takes back (a tooltip whose timer falls due in the same pass,
    // an error box): the program would go on with no window. Here the loop ends for certain.
    connect(this, &QGuiApplication::lastWindowClosed, this, [] {
        if (quitOnLastWindowClosed())
            QCoreApplication::exit(0);
    });
    // Windows' dialog font is not on Linux; these share its proportions best,
    // so captions laid out for it still fit.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                QStringLiteral("DejaVu Sans")});
}

QString TApplication::title() const
{
    return m_title;
}

QString TApplication::currentTitle()
{
    const auto *application = qobject_cast<const TApplication *>(QCoreApplication::instance());
    return application ? application->title() : QGuiApplication::applicationDisplayName();
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleException(std::current_exception());
    }
    return false;
}

void TApplication::handleException(std::exception_ptr error, const QString &detail) noexcept
{
    QString message = unknownExceptionMessage();
    if (error) {
        try {
            std::rethrow_exception(std::move(error));
        } catch (const std::exception &caught) {
            message = QString::fromUtf8(caught.what());
        } catch (...) {
        }
    }
    showException(message, detail);
}

void TApplication::showException(const QString &message, const QString &detail)
{
    QMessageBox box(QMessageBox::Critical, currentTitle(), exceptionText(message), QMessageBox::Ok);
    // The message comes from wherever the error arose; it is shown as it stands, not as markup.
    box.setTextFormat(Qt::PlainText);
    if (!detail.isEmpty())
        box.setAccessibleDescription(detail);
    box.exec();
}

QString TApplication::titleFromExecutable(QStringView executablePath)
{
    QStringView name = executablePath.mid(executablePath.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name = name.left(dot);
    if (name.isEmpty())
        return QString();
    // The first character is a whole code point, which may take two UTF-16 units.
    const qsizetype firstLength = name.size() > 1 && name[0].isHighSurrogate() ? 2 : 1;
    return name.left(firstLength).toString() + name.mid(firstLength).toString().toLower();
}

QString TApplication::exceptionText(QStringView message)
{
    QString text = message.toString();
    if (!message.isEmpty() && message.back().unicode() > u'.')
        text += u'.';
    return text;
}

QString TApplication::unknownExceptionMessage()
{
    return QStringLiteral("Unknown error");
}
