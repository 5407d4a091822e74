#include "CaseName.h"
#include "ErrorBoxCloser.h"
#include "LoopDeadline.h"
#include "QtPrinting.h"

#include <QBasicTimer>
#include <QMessageBox>
#include <QTimer>
#include <QTimerEvent>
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

// A widget whose timer handler records that it ran and then throws what it is told to. A
// timer, not a key: Qt's widget library is built without exception support, so a throw from
// a key handler unwinds Qt's key delivery without its clean-up (the weak pointer it keeps to
// the receiver is never released: a leak); its delivery of a timer event keeps nothing.
class ThrowingWidget : public QWidget
{
public:
    // Never due within a test: only its expiries sent by hand arrive.
    ThrowingWidget() { m_timer.start(kHour, this); }

    std::function<void()> thrower;
    int handled = 0;

    // One expiry of a timer of the widget's, delivered as the event loop delivers it.
    void expire()
    {
        QTimerEvent expiry(m_timer.timerId());
        QCoreApplication::sendEvent(this, &expiry);
    }

protected:
    void timerEvent(QTimerEvent *) override
    {
        ++handled;
        if (thrower)
            thrower();
    }

private:
    static constexpr int kHour = 60 * 60 * 1000;
    QBasicTimer m_timer;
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
// handler, outside any handler boundary) still reaches the box.
TEST_P(ErrorBox, ShowsTheEscapedErrorAndTheProgramGoesOn)
{
    ThrowingWidget widget;
    widget.thrower = GetParam().thrower;
    widget.show();
    ErrorBoxCloser closer;

    widget.expire();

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
    widget.expire();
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

} // namespace
