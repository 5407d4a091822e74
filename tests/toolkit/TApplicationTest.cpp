#include "CaseName.h"
#include "ErrorBoxCloser.h"
#include "LoopDeadline.h"
#include "QtPrinting.h"

#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <toolkit/TApplication.h>
#include <toolkit/TForm.h>

namespace {

using rows::PrintTo;

TApplication &application()
{
    return *static_cast<TApplication *>(QCoreApplication::instance());
}

// A widget whose handlers of keys and of a plain event record that they ran and then throw
// what they are told to.
class ThrowingWidget : public QWidget
{
public:
    std::function<void()> thrower;
    int handled = 0;

protected:
    void keyPressEvent(QKeyEvent *) override
    {
        ++handled;
        if (thrower)
            thrower();
    }
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QWidget::event(event);
        ++handled;
        if (thrower)
            thrower();
        return true;
    }
};

struct ErrorCase
{
    const char *name;
    std::function<void()> thrower;
    QString expectedText;
};

class ErrorBox : public ::testing::TestWithParam<ErrorCase>
{
};

// The last resort: an exception that escapes an event's delivery (here a widget's own event
// handler, outside any handler boundary) still reaches the box. A plain event carries it:
// Qt's frames that deliver a key hold the receiver by a guard of their own, which an
// exception unwinding them (Qt is built without exceptions) would leave counted for ever, a
// leak of Qt's that the sanitizer pass would see.
TEST_P(ErrorBox, ShowsTheEscapedErrorAndTheProgramGoesOn)
{
    ThrowingWidget widget;
    widget.thrower = GetParam().thrower;
    widget.show();
    ErrorBoxCloser closer;

    QEvent user(QEvent::User);
    QCoreApplication::sendEvent(&widget, &user);

    ASSERT_TRUE(closer.shown().has_value()) << "no error box appeared";
    const ShownBox &box = *closer.shown();
    EXPECT_EQ(box.title, "toolkit_application_test");
    EXPECT_EQ(box.title, application().title());
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(box.text, GetParam().expectedText);
    EXPECT_EQ(box.format, Qt::PlainText);
    EXPECT_TRUE(box.modal);
    EXPECT_EQ(closer.boxes(), 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // What the handler did before the error stays; the next event is delivered as usual.
    EXPECT_EQ(widget.handled, 1);
    widget.thrower = nullptr;
    QTest::keyClick(&widget, Qt::Key_B);
    EXPECT_EQ(widget.handled, 2);
}

const ErrorCase errorCases[] = {
    {"StandardException", [] { throw std::runtime_error("3D device not found"); },
     "3D device not found."},
    {"MessageEndingInFullStop", [] { throw std::runtime_error("Broken."); }, "Broken."},
    {"EmptyMessage", [] { throw std::runtime_error(""); }, ""},
    {"Utf8Message", [] { throw std::runtime_error("Gerät fehlt"); }, "Gerät fehlt."},
    {"MarkupShownAsText", [] { throw std::logic_error("<b>bold</b>"); }, "<b>bold</b>."},
    {"NotAStandardException", [] { throw 42; }, "Unknown error."},
};

INSTANTIATE_TEST_SUITE_P(Exceptions, ErrorBox, ::testing::ValuesIn(errorCases), CaseName());

// What shows right after the last window has closed, in the same pass of the loop.
struct AfterCloseCase
{
    const char *name;
    std::function<void(QWidget &closed)> show;
};

void PrintTo(const AfterCloseCase &c, std::ostream *out)
{
    *out << c.name;
}

class LastWindowClosed : public ::testing::TestWithParam<AfterCloseCase>
{
};

TEST_P(LastWindowClosed, EndsTheLoopWhateverShowsBeforeTheLoopTakesItsNextEvent)
{
    TForm form;
    form.show();
    QTimer::singleShot(0, &form, [&] {
        form.close();
        GetParam().show(form);
    });
    const LoopDeadline deadline(std::chrono::seconds(20));
    EXPECT_EQ(application().exec(), 0) << "the loop went on after the last window closed";
    QToolTip::hideText();
}

const AfterCloseCase kAfterCloseCases[] = {
    {"Nothing", [](QWidget &) {}},
    // A tooltip whose timer falls due in the same pass as the close.
    {"ATooltip", [](QWidget &) { QToolTip::showText(QPoint(40, 40), QStringLiteral("tip")); }},
};

INSTANTIATE_TEST_SUITE_P(Shown, LastWindowClosed, ::testing::ValuesIn(kAfterCloseCases),
                         CaseName());

TEST(ApplicationObject, TitleIsTheExecutableNameAndNamesFormsWithoutTouchingCaptions)
{
    EXPECT_EQ(application().title(), "toolkit_application_test");
    EXPECT_EQ(TApplication::currentTitle(), application().title());

    TForm form;
    form.setWindowTitle("Form1");
    EXPECT_EQ(form.windowIconText(), "toolkit_application_test");
    EXPECT_EQ(form.windowTitle(), "Form1");
}

// Once the application object stands, Qt's messages go on to standard error as Qt prints
// them, and the program with them: only a thread Qt could not start ends it.
TEST(ApplicationObject, QtsMessagesArePrintedAndTheProgramGoesOn)
{
    ::testing::internal::CaptureStderr();
    qWarning("QThread::wait: a warning that names a thread but refuses none");
    qWarning("a plain warning");
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("a warning that names a thread but refuses none"), std::string::npos)
        << said;
    EXPECT_NE(said.find("a plain warning"), std::string::npos) << said;
}

} // namespace
