// A close request at each stage of the program's start, under its own application object:
// the loop ends with code 0 and the view releases everything it made. A close that comes
// before the view's set-up has run spares the set-up.

#include "LoopDeadline.h"
#include "RecordingWindow.h"

#include <QCloseEvent>
#include <QHelpEvent>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <chrono>
#include <display/TDXDraw.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <toolkit/TApplication.h>

namespace {

enum class Stage
{
    BeforeTheLoopRuns,
    AtTheWindowsFirstPaint,
    DuringTheViewsSetUp,
    RightAfterTheSetUp,
    WithTheViewsTooltipDue,
};

struct CloseCase
{
    const char *name;
    Stage stage;
    bool setUpRuns; // whether the view's set-up still runs before the program ends
};

void PrintTo(const CloseCase &c, std::ostream *out)
{
    *out << c.name;
}

// Asks the form's window to close at its first paint, before anything queued then has run.
class CloseAtFirstPaint : public QObject
{
public:
    explicit CloseAtFirstPaint(std::function<void()> close) : m_close(std::move(close)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_close) {
            m_close();
            m_close = nullptr;
        }
        return false;
    }

private:
    std::function<void()> m_close;
};

class CloseAtStart : public RecordingWindow, public ::testing::WithParamInterface<CloseCase>
{
protected:
    // As the window system delivers a window manager's close: queued for the window.
    void askToClose() { QCoreApplication::postEvent(form->windowHandle(), new QCloseEvent); }

    long loads() const
    {
        const auto all = log->texts();
        return std::count_if(all.begin(), all.end(), [](const std::string &line) {
            return line.rfind("driver.loadRetainedMode(", 0) == 0;
        });
    }
};

TEST_P(CloseAtStart, EndsTheProgramWithCodeZero)
{
    const CloseCase &c = GetParam();
    TDXDraw *view = form->dxdraw;
    CloseAtFirstPaint atFirstPaint([this] { askToClose(); });
    switch (c.stage) {
    case Stage::BeforeTheLoopRuns:
        break;
    case Stage::AtTheWindowsFirstPaint:
        // After the view's own filter, so it sees the paint first.
        form->installEventFilter(&atFirstPaint);
        break;
    case Stage::DuringTheViewsSetUp:
        QObject::connect(view, &TDXDraw::OnInitialize, form.get(), [this] { askToClose(); });
        break;
    case Stage::RightAfterTheSetUp:
        QObject::connect(view, &TDXDraw::OnInitializeSurface, form.get(),
                         [this] { QTimer::singleShot(0, form.get(), [this] { askToClose(); }); });
        break;
    case Stage::WithTheViewsTooltipDue:
        // The tooltip's timer falls due in the same pass as the close: the view shows its
        // tooltip window after the form has closed.
        QObject::connect(view, &TDXDraw::OnInitializeSurface, form.get(), [this, view] {
            QTimer::singleShot(0, form.get(), [this, view] {
                form->close();
                QHelpEvent help(QEvent::ToolTip, QPoint(10, 10), view->mapToGlobal(QPoint(10, 10)));
                QCoreApplication::sendEvent(view, &help);
            });
        });
        break;
    }
    form->show();
    if (c.stage == Stage::BeforeTheLoopRuns)
        askToClose();

    const LoopDeadline deadline(std::chrono::seconds(20));
    EXPECT_EQ(QCoreApplication::exec(), 0) << "the loop went on after the close";
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(loads(), c.setUpRuns ? 1 : 0);
    EXPECT_EQ(view->Initialized(), c.setUpRuns);
    QToolTip::hideText();
    form.reset();
    EXPECT_EQ(log->liveObjects(), 0) << "the view released what it made";
}

const CloseCase kCloseCases[] = {
    {"BeforeTheLoopRuns", Stage::BeforeTheLoopRuns, false},
    {"AtTheWindowsFirstPaint", Stage::AtTheWindowsFirstPaint, false},
    {"DuringTheViewsSetUp", Stage::DuringTheViewsSetUp, true},
    {"RightAfterTheSetUp", Stage::RightAfterTheSetUp, true},
    {"WithTheViewsTooltipDue", Stage::WithTheViewsTooltipDue, true},
};

INSTANTIATE_TEST_SUITE_P(Stages, CloseAtStart, ::testing::ValuesIn(kCloseCases),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
