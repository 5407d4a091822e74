#include "CaseName.h"
#include "QtPrinting.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <toolkit/SpinArrowButton.h>
#include <toolkit/TApplication.h>
#include <toolkit/TForm.h>
#include <toolkit/TSpinEdit.h>

namespace {

TApplication &application()
{
    return *static_cast<TApplication *>(QCoreApplication::instance());
}

// What an error box showed before the test pressed its OK button.
struct ShownBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    Qt::TextFormat format;
    bool modal;
};

// Waits, from inside the box's own event loop, for an error box to appear, records it and
// presses OK. Gives up after a few seconds so that a missing box fails instead of hanging.
class BoxCloser
{
public:
    BoxCloser()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
        m_poll.start(10);
    }

    const std::optional<ShownBox> &shown() const { return m_shown; }
    int boxes() const { return m_boxes; }

private:
    void poll()
    {
        if (++m_polls > 500) {
            m_poll.stop();
            return;
        }
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        ++m_boxes;
        m_shown = ShownBox{box->windowTitle(),     box->text(),       box->icon(),
                           box->standardButtons(), box->textFormat(), box->isModal()};
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    }

    QTimer m_poll;
    int m_polls = 0;
    int m_boxes = 0;
    std::optional<ShownBox> m_shown;
};

// A widget whose key handler records that it ran and then throws what it is told to.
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
};

struct ErrorCase
{
    const char *name;
    std::function<void()> thrower;
    QString expectedText;
};

void PrintTo(const ErrorCase &c, std::ostream *out)
{
    *out << c.name;
}

class ErrorBox : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(ErrorBox, ShowsTheEscapedErrorAndTheProgramGoesOn)
{
    ThrowingWidget widget;
    widget.thrower = GetParam().thrower;
    widget.show();
    BoxCloser closer;

    QTest::keyClick(&widget, Qt::Key_A);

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

TEST(ApplicationObject, TitleIsTheExecutableNameAndNamesFormsWithoutTouchingCaptions)
{
    EXPECT_EQ(application().title(), "toolkit_application_test");
    EXPECT_EQ(TApplication::currentTitle(), application().title());

    TForm form;
    form.setWindowTitle("Form1");
    EXPECT_EQ(form.windowIconText(), "toolkit_application_test");
    EXPECT_EQ(form.windowTitle(), "Form1");
}

TEST(ApplicationObject, AnErrorInAnAutoRepeatedStepStopsTheRepeating)
{
    QWidget window;
    auto *spin = new TSpinEdit(&window); // owned by window
    int steps = 0;
    QObject::connect(spin, &TSpinEdit::OnChange, [&steps] {
        if (++steps == 2)
            throw std::runtime_error("Step failed");
    });
    window.show();
    SpinArrowButton &up = *spin->upButton();
    QTest::mousePress(&up, Qt::LeftButton, {}, up.rect().center());
    BoxCloser closer;

    for (int expiry = 0; expiry < 2 && up.repeatTimer().isActive(); ++expiry) {
        QTimerEvent event(up.repeatTimer().timerId());
        QApplication::sendEvent(&up.repeatTimer(), &event);
    }

    ASSERT_TRUE(closer.shown().has_value()) << "no error box appeared";
    EXPECT_EQ(closer.shown()->text, "Step failed.");
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(spin->text(), "2"); // the step had written its text before the handler failed
    EXPECT_FALSE(up.repeatTimer().isActive());
    EXPECT_FALSE(up.isDown());
    QTest::mouseRelease(&up, Qt::LeftButton, {}, up.rect().center());
    EXPECT_EQ(steps, 2);
}

} // namespace
