// The display component against a recorded platform: the order of
// initialisation, what the view shows when, the failure messages, lost surfaces
// and release.

#include "RecordedViewFixture.h"

#include <AskedToolTip.h>
#include <CaseName.h>
#include <EventCounter.h>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QImage>
#include <QMetaEnum>
#include <QPalette>
#include <QShowEvent>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <RecordingDisplayDriver.h>
#include <display/TDXDraw.h>
#include <functional>
#include <gtest/gtest.h>
#include <session/DisplayError.h>
#include <session/PreparedDisplayDriver.h>
#include <session/SurfaceImage.h>
#include <stdexcept>
#include <vector>

// For the rows both outside and inside the file's unnamed namespace.
using rows::PrintTo;

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

namespace {

using rows::PrintTo;

// The comparisons take in the alpha byte, so black here means opaque black: a pixel left
// transparent, 0x00000000, would not pass for it.
constexpr QRgb kBlack = 0xff000000u;

// Grabbing makes the view paint itself, so this reads what a user would see rather than the
// surface's memory. For 529 x 377 it is pixel (264, 188). The coordinates are the widget's own,
// which match the grabbed image's pixels at a ratio of 1.
QRgb centre(TDXDraw &view)
{
    return view.grab().toImage().pixel(view.width() / 2, view.height() / 2);
}

} // namespace

// Lets a failed comparison name the state instead of printing its bytes. GoogleTest finds the
// function through the namespace of its argument, so it has to stay in the global one, beside
// TDXDraw, and not in an unnamed one. The names come from Qt's enum data, so a new state needs no
// change here.
void PrintTo(TDXDraw::State state, std::ostream *os)
{
    *os << QMetaEnum::fromType<TDXDraw::State>().valueToKey(static_cast<int>(state));
}

// Adds the view's two signals to the log the recorded platform writes into, so one list shows how
// the handlers fall between the driver's steps. Two flags let a test make either handler throw.
class TDXDrawTest : public RecordedViewFixture
{
protected:
    void SetUp() override
    {
        RecordedViewFixture::SetUp();
        // Connected for every test. Qt calls slots in the order of their connection, so a handler
        // a test connects later runs after the line has been logged.
        QObject::connect(view, &TDXDraw::OnInitialize, view,
                         [this](QObject *sender) { recordHandler("OnInitialize", sender); });
        QObject::connect(view, &TDXDraw::OnInitializeSurface, view,
                         [this](QObject *sender) { recordHandler("OnInitializeSurface", sender); });
    }

    // What a handler reaches through the component.
    void recordHandler(const std::string &event, QObject *sender)
    {
        using recording::nameOf;
        // Without a camera the parent stays null. GetParent hands out a reference, as COM calls
        // do, and the RefPtr drops it at the end, so looking at the frame does not keep it alive.
        RefPtr<IDirect3DRMFrame> parent;
        if (view->Camera())
            view->Camera()->GetParent(parent.put());
        // Everything goes into one line, so a single comparison shows which objects were ready
        // when the handler ran. After a plain start it reads "OnInitialize(view) d3drm frame1
        // frame2 in frame1 device1 device1 viewport1 initialised"; a sender other than the view
        // shows as "?".
        log->add(event + "(" + (sender == view ? "view" : "?") + ") " + nameOf(view->D3DRM()) +
                 " " + nameOf(view->Scene()) + " " + nameOf(view->Camera()) + " in " +
                 nameOf(parent.get()) + " " + nameOf(view->D3DRMDevice()) + " " +
                 nameOf(view->D3DRMDevice2()) + " " + nameOf(view->Viewport()) +
                 (view->Initialized() ? " initialised" : ""));
        // The throw comes after the line is logged, so a handler that fails still counts as having
        // run.
        if (event == "OnInitialize" && throwFromOnInitialize)
            throw std::runtime_error("scene set-up failed");
        if (event == "OnInitializeSurface" && throwFromOnInitializeSurface)
            throw std::runtime_error("device set-up failed");
    }

    Lines lines() const { return log->texts(); }

    // The log lines from mark on.
    Lines since(size_t mark) const { return log->textsSince(mark); }

    // How many log lines begin with prefix.
    long counted(const std::string &prefix) const
    {
        // One copy is taken, so both iterators belong to the same vector. Searching backwards from
        // position 0 can match only at the start of a line. Keep the bracket in a prefix where
        // names overlap: "OnInitialize(" leaves out the OnInitializeSurface lines, "OnInitialize"
        // would count them too.
        const Lines all = lines();
        return std::count_if(all.begin(), all.end(),
                             [&prefix](const auto &line) { return line.rfind(prefix, 0) == 0; });
    }

    // Render draws into the surface and shows nothing; Flip puts the surface on the screen, waits
    // for the refresh where that is due, and makes lost surfaces again. The order matters after a
    // loss: that round's Render draws nothing, as the surfaces return only in its Flip.
    void renderAndPresent()
    {
        view->Render();
        view->Flip();
    }

    // GoogleTest makes a new fixture for each test, so a flag set in one test never reaches the
    // next.
    bool throwFromOnInitialize = false;
    bool throwFromOnInitializeSurface = false;
};

// ---- initialisation -------------------------------------------------------

TEST_F(TDXDrawTest, InitialisesInOrderAndHandsTheObjectsToTheHandlers)
{
    view->Initialize();

    // The scene is frame1, the camera frame2 in it.
    const std::string objects =
        "d3drm frame1 frame2 in frame1 device1 device1 viewport1 initialised";
    // The log is compared whole, so a step that is added, dropped or moved fails the test.
    // surface1.clear() stands twice on purpose: once for the new surface and once after both
    // handlers, so that the view starts black whatever they did.
    EXPECT_EQ(lines(), (Lines{"driver.loadRetainedMode(library1)", "driver.createContext(context1)",
                              "driver.openPrimarySurface()",
                              "driver.createBackSurface(529x377, depth, surface1)",
                              "surface1.clear()", "library1.Direct3DRMCreate(d3drm)",
                              "d3drm.CreateDeviceFromSurface(529x377, depth 24, device1)",
                              "device1.SetTextureQuality(0)", "d3drm.CreateFrame(null, frame1)",
                              "d3drm.CreateFrame(frame1, frame2)",
                              "d3drm.CreateViewport(device1, frame2, 0, 0, 529, 377, viewport1)",
                              "viewport1.SetBack(5000)", "driver.createVBlankClock()",
                              "OnInitialize(view) " + objects,
                              "OnInitializeSurface(view) " + objects, "surface1.clear()"}));
    EXPECT_EQ(view->state(), TDXDraw::State::Initialized);
    EXPECT_EQ(view->Viewport()->GetBack(), 5000.0f);
    EXPECT_EQ(view->SurfaceWidth(), 529);
    EXPECT_EQ(view->SurfaceHeight(), 377);
}

TEST_F(TDXDrawTest, InitialisesOnceAfterTheWindowHasHandledItsFirstShowing)
{
    view->setAutoInitialize(true);
    window->show();
    // show() returns with the set-up still to come: it runs later from the event loop, which the
    // wait below keeps going.
    EXPECT_EQ(view->state(), TDXDraw::State::NotInitialized) << "not while the window shows";
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->Initialized(); }));
    // Stops the test here if the log is too short, since the two lines below index into it.
    ASSERT_GE(lines().size(), 2u);
    EXPECT_EQ(lines()[0], "window.showEvent()");
    EXPECT_EQ(lines()[1], "driver.loadRetainedMode(library1)");

    // A second showing must not set the view up again. Waiting for the window and then running the
    // event loop gives a wrongly queued second set-up the chance to run before the count is taken.
    window->hide();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QApplication::processEvents();
    EXPECT_EQ(counted("driver.loadRetainedMode("), 1);
}

// Its objects made ahead on a thread of their own, the view still initialises
// when and where it always did: after the window's first showing, handing them
// to the handlers in their order, on the window's thread.
TEST_F(TDXDrawTest, APreparedDriverChangesNeitherWhenNorWhereTheViewInitialises)
{
    // A log of the driver's own: the thread writes into it.
    auto driverLog = std::make_shared<recording::Log>();
    // The size matches the view's own 529 x 377. With a log apart from the fixture's, two threads
    // never write into the same one, and lines() below holds just what happened on the window's
    // side.
    auto prepared = std::make_unique<display::PreparedDisplayDriver>(
        std::make_unique<recording::RecordingDisplayDriver>(driverLog, platform), 529, 377, true);
    // Started before it is handed over, as the move in the next statement leaves prepared empty.
    prepared->start();
    view->setDriver(std::move(prepared));
    std::vector<bool> onWindowThread;
    const auto noteThread = [&] {
        onWindowThread.push_back(QThread::currentThread() == view->thread());
    };
    QObject::connect(view, &TDXDraw::OnInitialize, view, noteThread);
    QObject::connect(view, &TDXDraw::OnInitializeSurface, view, noteThread);
    view->setAutoInitialize(true);
    window->show();
    EXPECT_EQ(view->state(), TDXDraw::State::NotInitialized) << "not while the window shows";
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->Initialized(); }));
    const std::string objects =
        "d3drm frame1 frame2 in frame1 device1 device1 viewport1 initialised";
    // The driver's steps went into driverLog, so three lines are left. The names match those of an
    // unprepared start, frame1 and device1 included, so the handlers get the same objects either
    // way.
    EXPECT_EQ(lines(), (Lines{"window.showEvent()", "OnInitialize(view) " + objects,
                              "OnInitializeSurface(view) " + objects}));
    // One entry for each of the two signals, which also shows that neither was sent twice.
    EXPECT_EQ(onWindowThread, (std::vector<bool>{true, true}));
    EXPECT_TRUE(allPixels(*view->Surface(), kBlack));
}

namespace {

// Asks the window to close at its first paint, as a window manager's close button does,
// before anything queued at that paint has run.
class CloseAtFirstPaint : public QObject
{
protected:
    // Returns false for every event, so the window still paints. It must be installed on a widget,
    // because the watched object is cast without a check.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWidget *>(watched);
        // Asks once only. The test shows the same window again with this filter still in place,
        // and a second request would close it before the view could be set up.
        if (event->type() == QEvent::Paint && !m_asked) {
            m_asked = true;
            // Posted, not sent, so the paint finishes first. Qt handles posted events of equal
            // priority in the order they came, so this one goes ahead of anything posted later
            // during the same paint. It goes to the QWindow, where the platform's own close
            // requests arrive, and Qt deletes it after delivery.
            QCoreApplication::postEvent(window->windowHandle(), new QCloseEvent);
        }
        return false;
    }

private:
    bool m_asked = false;
};

} // namespace

TEST_F(TDXDrawTest, AWindowClosedBeforeTheSetUpRanInitialisesAtItsNextShowing)
{
    view->setAutoInitialize(true);
    CloseAtFirstPaint closer;
    // Installed after the view's own filter, so it sees the paint first.
    window->installEventFilter(&closer);
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }));
    // The window is already hidden; this round gives a set-up left in the queue the chance to run,
    // so that the zero below means something.
    QApplication::processEvents();
    EXPECT_EQ(counted("driver.loadRetainedMode("), 0) << "set up for a closed window";
    EXPECT_EQ(view->state(), TDXDraw::State::NotInitialized);

    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->Initialized(); }));
    EXPECT_EQ(counted("driver.loadRetainedMode("), 1);
}

namespace {

// Records, at each of the window's paints, whether the view had initialised.
class PaintTimes : public QObject
{
public:
    // Keeps a reference to the view, which therefore has to outlive this filter.
    explicit PaintTimes(const TDXDraw &view) : m_view(view) {}
    std::vector<TDXDraw::State> states;

protected:
    // A filter sees the event before the widget does, so the state noted is the one the widget is
    // about to paint in.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            states.push_back(m_view.state());
        return false;
    }

private:
    const TDXDraw &m_view;
};

} // namespace

TEST_F(TDXDrawTest, TheWindowIsPaintedWithItsControlsBeforeTheViewInitialises)
{
    view->setAutoInitialize(true);
    // Both recorders are installed before the window shows; later they would miss the first
    // paints, which are the ones in question.
    PaintTimes windowPaints(*view);
    window->installEventFilter(&windowPaints);
    PaintTimes viewPaints(*view);
    view->installEventFilter(&viewPaints);
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->Initialized(); }));
    // front() and back() are undefined on an empty vector, so a view or window that never painted
    // has to stop the test here.
    ASSERT_FALSE(windowPaints.states.empty());
    EXPECT_EQ(windowPaints.states.front(), TDXDraw::State::NotInitialized);
    ASSERT_FALSE(viewPaints.states.empty());
    EXPECT_EQ(viewPaints.states.front(), TDXDraw::State::NotInitialized)
        << "the view showed its colour first";
    // No events run between the end of the wait and this check, so the paint that follows the
    // set-up must already have happened when the wait ends.
    EXPECT_EQ(viewPaints.states.back(), TDXDraw::State::Initialized) << "then black";
}

TEST_F(TDXDrawTest, ShowingDoesNotInitialiseWithoutAutoInitialize)
{
    window->show();
    QApplication::processEvents();
    EXPECT_EQ(view->state(), TDXDraw::State::NotInitialized);
    EXPECT_EQ(lines(), Lines{"window.showEvent()"});
}

// The parent is set after construction, so the view has to find the window to watch when it is
// moved into it.
TEST_F(TDXDrawTest, WatchesTheWindowItIsPutInto)
{
    // Nothing turns auto-initialise on here: a new TDXDraw has it on, which is why the other
    // free-standing views in these tests turn it off. setParent then makes the window its owner,
    // so it needs no delete.
    auto *late = new TDXDraw(std::make_unique<recording::RecordingDisplayDriver>(log, platform));
    late->setParent(window.get());
    window->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return late->Initialized(); }));
}

TEST_F(TDXDrawTest, AFailedInitialisationEscapesTheEventLoopWithItsMessage)
{
    view->setAutoInitialize(true);
    faults->failAt = fault::Step::BackSurface;
    window->show();
    // The exception is thrown inside the event loop that qWaitFor runs and comes out of that call.
    // If the wait ends normally, FAIL() leaves the test at once.
    try {
        (void)QTest::qWaitFor([&] { return view->state() != TDXDraw::State::NotInitialized; });
        FAIL() << "no exception";
    } catch (const display::DisplayError &error) {
        EXPECT_STREQ(error.what(), "Surface cannot be made");
    }
    EXPECT_EQ(view->state(), TDXDraw::State::Failed);
}

TEST_F(TDXDrawTest, TheQueuedInitialisationRunsInsideTheEventBoundaryItIsGiven)
{
    int runs = 0;
    std::string caught;
    // The view passes its queued work in as a function. The boundary decides how it runs and has
    // to call it, or the view would never be set up. Here it catches the error, so the event loop
    // sees none.
    view->setEventBoundary([&](const std::function<void()> &run) {
        ++runs;
        try {
            run();
        } catch (const display::DisplayError &error) {
            caught = error.what();
        }
    });
    view->setAutoInitialize(true);
    faults->failAt = fault::Step::BackSurface;
    window->show();
    // The count goes up before run() is called, but the condition is tested on this same thread
    // after the boundary has returned, so caught is already filled in when the wait ends.
    EXPECT_NO_THROW((void)QTest::qWaitFor([&] { return runs > 0; }))
        << "nothing escapes the event loop";
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(caught, "Surface cannot be made");
    EXPECT_EQ(view->state(), TDXDraw::State::Failed);
}

// ---- what the view shows --------------------------------------------------

TEST_F(TDXDrawTest, ShowsItsColourBeforeInitialisation)
{
    EXPECT_EQ(centre(*view), view->palette().color(QPalette::Button).rgb()) << "clBtnFace";
    view->setColor(QColor(10, 20, 30));
    EXPECT_EQ(centre(*view), QColor(10, 20, 30).rgb());
    view->resetColor();
    // An invalid colour means that none is set; the view then takes the palette's button colour
    // again.
    EXPECT_FALSE(view->Color().isValid());
    EXPECT_EQ(centre(*view), view->palette().color(QPalette::Button).rgb());
}

TEST_F(TDXDrawTest, IsBlackAfterInitialisationAndShowsThePictureAfterRenderAndPresent)
{
    view->Initialize();
    ASSERT_NE(view->Surface(), nullptr);
    EXPECT_TRUE(allPixels(*view->Surface(), kBlack));
    EXPECT_EQ(centre(*view), kBlack);

    const size_t mark = lines().size();
    renderAndPresent();
    // The viewport is cleared before the scene is drawn, and the device's Update, which brings the
    // picture into the surface, comes last. Flip adds no line while the surfaces are intact.
    EXPECT_EQ(since(mark),
              (Lines{"viewport1.Clear()", "viewport1.Render(frame1)", "device1.Update()"}));
    EXPECT_TRUE(allPixels(*view->Surface(), recording::kPictureColor));
    EXPECT_EQ(centre(*view), recording::kPictureColor);
}

class PixelLayoutTest : public TDXDrawTest,
                        public ::testing::WithParamInterface<offscreen::PixelLayout>
{
};

TEST_P(PixelLayoutTest, TheSurfaceIsPaintedFromItsOwnMemoryInTheColoursItHolds)
{
    // Set before Initialize, which is where the surface is made and takes its layout.
    platform->layout = GetParam();
    view->Initialize();
    EXPECT_EQ(view->Surface()->layout(), GetParam());
    EXPECT_EQ(centre(*view), kBlack);
    renderAndPresent();
    // The same colour is expected for both layouts, so a picture read with red and blue exchanged
    // fails here.
    EXPECT_EQ(centre(*view), recording::kPictureColor);

    // The image painted lies over the memory the device read into: no copy.
    const QImage image = display::surfaceImage(*view->Surface());
    // Equal addresses prove that the image shares the surface's memory. constBits() is needed for
    // this, as bits() may detach the image into a copy of its own. The image must not be used
    // after the surface is gone.
    EXPECT_EQ(image.constBits(), reinterpret_cast<const uchar *>(view->Surface()->pixels()));
    EXPECT_EQ(image.format(), display::imageFormat(GetParam()));
    EXPECT_EQ(image.size(), QSize(529, 377));
    EXPECT_EQ(image.pixel(0, 0), recording::kPictureColor);
}

INSTANTIATE_TEST_SUITE_P(Layouts, PixelLayoutTest,
                         ::testing::Values(offscreen::PixelLayout::Argb32,
                                           offscreen::PixelLayout::Rgba8888),
                         [](const auto &row) {
                             // Another layout needs a branch of its own: it would otherwise be
                             // named Rgba8888 as well, and GoogleTest refuses two rows of the same
                             // name.
                             return row.param == offscreen::PixelLayout::Argb32 ? "Argb32"
                                                                                : "Rgba8888";
                         });

TEST_F(TDXDrawTest, ASmallerSurfaceIsShownUnscaledCentredOnlyWithCenter)
{
    // With auto-size off the surface keeps the size set below instead of taking the view's.
    view->setAutoSize(false);
    view->setSurfaceWidth(101);
    view->setSurfaceHeight(51);
    view->setColor(QColor(10, 20, 30));
    view->Initialize();
    EXPECT_EQ(lines()[3], "driver.createBackSurface(101x51, depth, surface1)");
    renderAndPresent();
    // The space left over is split evenly: (529 - 101) / 2 = 214 on the left and (377 - 51) / 2 =
    // 163 above. The last column is then 214 + 101 - 1 = 314 and the last row 163 + 51 - 1 = 213.
    QImage shown = view->grab().toImage();
    // Centred in 529 x 377: columns 214 to 314, rows 163 to 213.
    EXPECT_EQ(shown.pixel(214, 163), recording::kPictureColor);
    EXPECT_EQ(shown.pixel(314, 213), recording::kPictureColor);
    // These two lie one pixel outside, left of the first column and below the last row, so a
    // picture that was stretched or shifted by one shows up.
    EXPECT_EQ(shown.pixel(213, 163), QColor(10, 20, 30).rgb());
    EXPECT_EQ(shown.pixel(314, 214), QColor(10, 20, 30).rgb());

    // A second view for the option left out, as the first is already set up. It has no window, so
    // it gets its size by resize() and is initialised by hand.
    TDXDraw corner(std::make_unique<recording::RecordingDisplayDriver>(log, platform));
    corner.resize(529, 377);
    corner.setAutoInitialize(false);
    corner.setAutoSize(false);
    corner.setSurfaceWidth(101);
    corner.setSurfaceHeight(51);
    corner.setOptions(kStoredOptions & ~TDXDraw::TDXDrawOptions(TDXDraw::doCenter));
    corner.Initialize();
    corner.Render();
    corner.Flip();
    shown = corner.grab().toImage();
    // Without doCenter the surface sits in the top left corner, on columns 0 to 100 and rows 0 to
    // 50; column 101 is the first outside.
    EXPECT_EQ(shown.pixel(0, 0), recording::kPictureColor);
    EXPECT_EQ(shown.pixel(100, 50), recording::kPictureColor);
    EXPECT_NE(shown.pixel(101, 50), recording::kPictureColor);
}

TEST_F(TDXDrawTest, PresentPaintsAtOnceAndPaintingShowsThePictureAgainWithoutRendering)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    view->Initialize();
    // Installed after the set-up, so the counts below start at zero with the render.
    EventCounter counter(QEvent::Paint);
    view->installEventFilter(&counter);

    view->Render();
    EXPECT_EQ(counter.count, 0) << "rendering alone shows nothing";
    view->Flip();
    EXPECT_EQ(counter.count, 1) << "present paints before it returns";

    const size_t mark = lines().size();
    const size_t sleeps = platform->sleeps.size();
    EXPECT_EQ(centre(*view), recording::kPictureColor);
    view->update();
    QApplication::processEvents();
    // At least two, not exactly: the grab in centre() sends a paint of its own besides the one
    // update() asks for.
    EXPECT_GE(counter.count, 2);
    EXPECT_TRUE(since(mark).empty()) << "painting renders nothing";
    EXPECT_EQ(platform->sleeps.size(), sleeps) << "painting does not wait";
}

TEST_F(TDXDrawTest, PresentWaitsForTheNextTickOfTheRefreshClock)
{
    platform->refreshRate = 50.0; // 20 ms a period
    view->Initialize();
    view->Flip();
    view->Flip();
    // The platform's clock is moved by hand. With ticks 20 ms apart, a render that takes 30 ms
    // misses one and is 10 ms short of the next, hence the last wait of 10 ms rather than none or
    // a full 20.
    platform->now += 30ms; // a slow render: the missed tick is not caught up on
    view->Flip();
    EXPECT_EQ(platform->sleeps,
              (std::vector<std::chrono::steady_clock::duration>{20ms, 20ms, 10ms}));
}

// The wait buys a picture shown whole only where the copy goes straight to a screen a DRM
// output scans out; elsewhere it would show each picture a frame later. Whether a compositor
// shows the window is asked at every present, so the view follows one coming and going. The
// options in effect stay as stored either way: the picture is in step with the screen.
struct ScreenCase
{
    const char *name;
    bool drmOutput;
    std::vector<bool> composited; // at each present, in order
    // Holds an entry only for a present that waited, so it can be shorter than the list of
    // presents.
    std::vector<std::chrono::steady_clock::duration> sleeps;
};

class ScreenTest : public TDXDrawTest, public ::testing::WithParamInterface<ScreenCase>
{
};

TEST_P(ScreenTest, OnlyAScreenScannedOutWithNoCompositorIsWaitedFor)
{
    const ScreenCase &c = GetParam();
    platform->refreshRate = 50.0; // 20 ms a period
    platform->drmOutput = c.drmOutput;
    // Input is never pending here, so it cannot be what makes a present skip its wait, and only
    // the screen decides.
    view->setInputPending([] { return false; });
    view->Initialize();
    for (const bool composited : c.composited) {
        platform->composited = composited;
        renderAndPresent();
    }
    EXPECT_EQ(platform->sleeps, c.sleeps);
    // The option and the refresh period are reported the same in rows that never wait: leaving out
    // a wait changes neither.
    EXPECT_TRUE(view->OptionsInEffect().testFlag(TDXDraw::doWaitVBlank));
    EXPECT_EQ(view->refreshPeriod(), std::chrono::steady_clock::duration(20ms));
    EXPECT_TRUE(allPixels(*view->Surface(), recording::kPictureColor));
}

// A present waits only with a DRM output and no compositor at that moment. In
// ACompositorComingAndGoing the first and fourth of four presents find none, which gives two waits
// of 20 ms; without the output the compositor makes no difference.
const ScreenCase kScreenCases[] = {
    {"ScannedOutWaitsEveryTime", true, {false, false}, {20ms, 20ms}},
    {"NoVerticalBlankPresentsAtOnce", false, {false, false}, {}},
    {"CompositedPresentsAtOnce", true, {true, true}, {}},
    {"ACompositorComingAndGoing", true, {false, true, true, false}, {20ms, 20ms}},
    {"NoBlankNorCompositor", false, {true, false}, {}},
};

INSTANTIATE_TEST_SUITE_P(Screens, ScreenTest, ::testing::ValuesIn(kScreenCases), CaseName());

// Steps arriving faster than the screen refreshes: each present asks whether further input
// waits; the ones that find some show their picture at once, the last waits for the blank.
struct QueuedInputCase
{
    const char *name;
    std::vector<bool> pending; // the answer at each present, in order
    std::vector<std::chrono::steady_clock::duration> sleeps;
};

class QueuedInputTest : public TDXDrawTest, public ::testing::WithParamInterface<QueuedInputCase>
{
};

TEST_P(QueuedInputTest, OnlyAPresentWithNoInputWaitingWaitsForTheVerticalBlank)
{
    const QueuedInputCase &c = GetParam();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    platform->refreshRate = 50.0; // 20 ms a period
    size_t asked = 0;
    // The first check does not end the call, so the comparison after it keeps an extra question
    // from reading past the end of the answers. asked goes up by one for each answer given.
    view->setInputPending([&] {
        EXPECT_LT(asked, c.pending.size()) << "asked more than once a present";
        return asked < c.pending.size() && c.pending[asked++];
    });
    view->Initialize();
    EventCounter counter(QEvent::Paint);
    view->installEventFilter(&counter);
    for (size_t step = 0; step < c.pending.size(); ++step)
        renderAndPresent();
    // Together with the check inside the callback this means exactly one question for each
    // present.
    EXPECT_EQ(asked, c.pending.size());
    EXPECT_EQ(platform->sleeps, c.sleeps);
    EXPECT_EQ(counted("device1.Update()"), static_cast<long>(c.pending.size()))
        << "every step renders";
    // Skipping the wait must not skip the picture: every present paints once, whether it waited or
    // not.
    EXPECT_EQ(counter.count, static_cast<int>(c.pending.size())) << "and is shown";
}

// Each false in the answers costs one wait. A held key gives four presents with more input behind
// them, shown at once, and a fifth with none, so there is a single wait of 20 ms. In the last row
// the second and fifth wait.
const QueuedInputCase kQueuedInputCases[] = {
    {"NoneWaitingWaitsEveryTime", {false, false, false}, {20ms, 20ms, 20ms}},
    {"AHeldKeyWaitsOnlyAfterItsLastStep", {true, true, true, true, false}, {20ms}},
    {"InputComingAndGoing", {true, false, true, true, false}, {20ms, 20ms}},
};

INSTANTIATE_TEST_SUITE_P(Sequences, QueuedInputTest, ::testing::ValuesIn(kQueuedInputCases),
                         CaseName());

TEST_F(TDXDrawTest, APictureAlreadyLateIsShownWithoutTheWaitOnce)
{
    platform->refreshRate = 50.0; // 20 ms a period
    view->setInputPending([] { return false; });
    // Told before initialisation, the present it meets does nothing and the telling ends.
    view->skipNextVBlankWait();
    view->Flip();
    view->Initialize();
    renderAndPresent();
    view->skipNextVBlankWait();
    renderAndPresent();
    renderAndPresent();
    // Of the three presents after the set-up the first waits, since the early Flip used up the
    // first telling; the second skips its wait, and the third waits again. That leaves two.
    EXPECT_EQ(platform->sleeps, (std::vector<std::chrono::steady_clock::duration>{20ms, 20ms}));
}

TEST_F(TDXDrawTest, PresentDoesNotWaitWithoutWaitVBlank)
{
    view->setOptions(kStoredOptions & ~TDXDraw::TDXDrawOptions(TDXDraw::doWaitVBlank));
    // ADD_FAILURE marks the test as failed without leaving the function, so the callback still
    // returns an answer.
    view->setInputPending([] {
        ADD_FAILURE() << "nothing to skip: input need not be asked for";
        return false;
    });
    view->Initialize();
    renderAndPresent();
    EXPECT_TRUE(platform->sleeps.empty());
    EXPECT_TRUE(allPixels(*view->Surface(), recording::kPictureColor));
}

TEST_F(TDXDrawTest, RenderAndPresentDoNothingBeforeInitialisation)
{
    renderAndPresent();
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(platform->sleeps.empty());
}

TEST_F(TDXDrawTest, RenderDoesNothingWithout3DOrRetainedMode)
{
    // Each option gets a view of its own, because a view is set up only once. The mark is taken
    // after that, so the set-up's lines in the shared log do not count.
    for (const auto missing : {TDXDraw::do3D, TDXDraw::doRetainedMode}) {
        SCOPED_TRACE(missing);
        TDXDraw other(std::make_unique<recording::RecordingDisplayDriver>(log, platform));
        other.resize(40, 30);
        other.setAutoInitialize(false);
        other.setOptions(kStoredOptions & ~TDXDraw::TDXDrawOptions(missing));
        other.Initialize();
        const size_t mark = lines().size();
        other.Render();
        EXPECT_TRUE(since(mark).empty());
    }
}

// ---- options in effect -----------------------------------------------------

struct OptionsCase
{
    const char *name;
    TDXDraw::TDXDrawOptions stored;
    bool hardware;
    bool depthAvailable;
    TDXDraw::TDXDrawOptions expected;
};

class OptionsInEffectTest : public TDXDrawTest, public ::testing::WithParamInterface<OptionsCase>
{
};

// The options in effect that do not depend on what the device has. doZBuffer and doHardware are
// added row by row.
constexpr TDXDraw::TDXDrawOptions kWindowed =
    TDXDraw::doWaitVBlank | TDXDraw::doCenter | TDXDraw::do3D | TDXDraw::doRetainedMode;

// An option that depends on the device needs two things: it is stored and the device has it.
// Hardware that is there but not asked for stays out, and so does depth. Only3D shows that nothing
// is added either: with both available, do3D alone stays do3D alone.
const OptionsCase kOptionsCases[] = {
    {"SoftwareWithDepth", kStoredOptions, false, true, kWindowed | TDXDraw::doZBuffer},
    {"HardwareWithDepth", kStoredOptions, true, true,
     kWindowed | TDXDraw::doZBuffer | TDXDraw::doHardware},
    {"SoftwareWithoutDepth", kStoredOptions, false, false, kWindowed},
    {"HardwareNotAskedFor", kStoredOptions & ~TDXDraw::TDXDrawOptions(TDXDraw::doHardware), true,
     true, kWindowed | TDXDraw::doZBuffer},
    {"DepthNotAskedFor", kStoredOptions & ~TDXDraw::TDXDrawOptions(TDXDraw::doZBuffer), false, true,
     kWindowed},
    {"Only3D", TDXDraw::do3D, true, true, TDXDraw::do3D},
};

TEST_P(OptionsInEffectTest, HoldsTheWindowedOptionsAndWhatTheDeviceHas)
{
    const OptionsCase &c = GetParam();
    platform->hardware = c.hardware;
    platform->depthAvailable = c.depthAvailable;
    view->setOptions(c.stored);
    EXPECT_EQ(view->OptionsInEffect(), TDXDraw::TDXDrawOptions()) << "nothing before";
    view->Initialize();
    EXPECT_EQ(view->OptionsInEffect(), c.expected);
    EXPECT_EQ(view->Options(), c.stored) << "the stored options stay as they were";
}

INSTANTIATE_TEST_SUITE_P(Devices, OptionsInEffectTest, ::testing::ValuesIn(kOptionsCases),
                         CaseName());

// ---- failure --------------------------------------------------------------

// Each failure: the box's words as they always were, and the technical cause the step
// gave (the driver's, or the session's own for the retained-mode calls), which standard
// error gets as one line beside the words and the view's tooltip under them.
struct FailureCase
{
    const char *name;
    fault::Step step;
    // Used in the rows whose step is None. No row sets both, so each fails in one known place.
    recording::RootFaults rootFaults;
    const char *message;
    const char *cause;
};

class FailureTest : public TDXDrawTest, public ::testing::WithParamInterface<FailureCase>
{
};

// The rows follow the order of the set-up, so each later one has more to release. DeviceStepFails
// and LayerRefusesDevice reach the same failure by two routes and must tell the user the same.
const FailureCase kFailureCases[] = {
    {"LibraryNotLoaded",
     fault::Step::LoadLibrary,
     {},
     "librecording.so not loaded",
     "/opt/boxviewer/librecording.so: cannot be opened: No such file or directory"},
    {"NoDisplay",
     fault::Step::Display,
     {},
     "DirectDraw cannot be initialized",
     "surfaceless: eglInitialize failed: EGL_NOT_INITIALIZED"},
    {"DisplayTooOld",
     fault::Step::Version,
     {},
     "Necessary since DirectX 6",
     "OpenGL 3.1 offered, 3.3 core needed"},
    {"NoConfigAtDesktopDepth",
     fault::Step::Config,
     {},
     "3D device not found",
     "eglChooseConfig found no RGBA8 configuration that renders OpenGL"},
    {"NoDrawingContext",
     fault::Step::Context,
     {},
     "IDirect3DDevice3 cannot be made",
     "eglCreateContext(OpenGL 3.3 core) failed: EGL_BAD_ALLOC"},
    {"NoPrimarySurface",
     fault::Step::PrimarySurface,
     {},
     "Primary Surface cannot be made",
     "the view's window has no platform window"},
    {"NoBackSurface",
     fault::Step::BackSurface,
     {},
     "Surface cannot be made",
     "glRenderbufferStorage(GL_RGBA8, 529 x 377) failed: GL_OUT_OF_MEMORY"},
    {"RootFails",
     fault::Step::Root,
     {},
     "Direct3D RetainedMode cannot be initialized",
     "Direct3DRMCreate failed: D3DRMERR_OUTOFMEMORY"},
    {"DeviceStepFails",
     fault::Step::Device,
     {},
     "IDirect3DRMDevice2 cannot be made",
     "CreateDeviceFromSurface failed: D3DRMERR_DEVICEFAILED"},
    {"LayerRefusesDevice",
     fault::Step::None,
     {.device = true},
     "IDirect3DRMDevice2 cannot be made",
     "CreateDeviceFromSurface failed: D3DRMERR_DEVICEFAILED"},
    {"NoSceneFrame",
     fault::Step::None,
     {.sceneFrame = true},
     "Direct3D RetainedMode cannot be initialized",
     "CreateFrame (the scene frame) failed: D3DRMERR_OUTOFMEMORY"},
    {"NoCameraFrame",
     fault::Step::None,
     {.childFrame = true},
     "Direct3D RetainedMode cannot be initialized",
     "CreateFrame (the camera frame) failed: D3DRMERR_OUTOFMEMORY"},
    {"NoViewport",
     fault::Step::None,
     {.viewport = true},
     "Direct3D RetainedMode cannot be initialized",
     "CreateViewport failed: D3DRMERR_OUTOFMEMORY"},
};

TEST_P(FailureTest, ReportsTheStepReleasesEverythingAndStaysFailed)
{
    const FailureCase &c = GetParam();
    faults->failAt = c.step;
    platform->rootFaults = c.rootFaults;
    ::testing::internal::CaptureStderr();
    try {
        view->Initialize();
        // Not FAIL(), which would leave the test with standard error still being captured;
        // GoogleTest allows one such capture at a time.
        ADD_FAILURE() << "no exception";
    } catch (const display::DisplayError &error) {
        EXPECT_STREQ(error.what(), c.message);
        EXPECT_EQ(error.cause(), c.cause);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              std::string(c.message) + ": " + c.cause + "\n")
        << "one line, once";
    EXPECT_EQ(askedToolTip(*view),
              "Initialisation failed: " + std::string(c.message) + "\n" + c.cause);

    EXPECT_EQ(view->state(), TDXDraw::State::Failed);
    EXPECT_FALSE(view->Initialized());
    EXPECT_EQ(view->D3DRM(), nullptr);
    EXPECT_EQ(view->Scene(), nullptr);
    EXPECT_EQ(view->Camera(), nullptr);
    EXPECT_EQ(view->D3DRMDevice(), nullptr);
    EXPECT_EQ(view->Viewport(), nullptr);
    EXPECT_EQ(view->Surface(), nullptr);
    EXPECT_EQ(view->OptionsInEffect(), TDXDraw::TDXDrawOptions());
    EXPECT_EQ(log->liveObjects(), 0) << "every retained-mode object released";
    // Handler lines are the ones that begin with "On"; a match is looked for at position 0 only.
    for (const auto &line : lines())
        EXPECT_EQ(line.rfind("On", 0), std::string::npos) << "no handler runs: " << line;
    // When the library itself does not load there is none to release, so no such line is expected.
    if (c.step != fault::Step::LoadLibrary) {
        EXPECT_EQ(lines().back(), "~library1") << "the library goes last";
    }

    const size_t mark = lines().size();
    ::testing::internal::CaptureStderr();
    renderAndPresent();
    // A failed view stays failed: the call returns without throwing, logging or printing anything.
    view->Initialize(); // no second attempt
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "told once";
    EXPECT_TRUE(since(mark).empty());
    EXPECT_TRUE(platform->sleeps.empty());
    // A view that never worked goes back to its colour, unlike one that has lost its surfaces,
    // which paints black.
    EXPECT_EQ(centre(*view), view->palette().color(QPalette::Button).rgb());
}

INSTANTIATE_TEST_SUITE_P(Steps, FailureTest, ::testing::ValuesIn(kFailureCases), CaseName());

TEST_F(TDXDrawTest, AnEmptyViewCannotHaveASurface)
{
    view->resize(0, 0);
    // The inner catch checks the words and the cause and then rethrows the same exception, because
    // EXPECT_THROW sees only its type.
    EXPECT_THROW(
        {
            try {
                view->Initialize();
            } catch (const display::DisplayError &error) {
                EXPECT_STREQ(error.what(), "Surface cannot be made");
                EXPECT_EQ(error.cause(), "the view is 0 x 0 pixels");
                throw;
            }
        },
        display::DisplayError);
    EXPECT_EQ(view->state(), TDXDraw::State::Failed);
}

struct HandlerFaultCase
{
    const char *name;
    bool inOnInitialize;
    const char *message;
};

class HandlerFaultTest : public TDXDrawTest, public ::testing::WithParamInterface<HandlerFaultCase>
{
};

TEST_P(HandlerFaultTest, PassesTheExceptionOnAndLeavesTheViewInitialisedAndBlack)
{
    const HandlerFaultCase &c = GetParam();
    // Exactly one of the two handlers throws in each row.
    throwFromOnInitialize = c.inOnInitialize;
    throwFromOnInitializeSurface = !c.inOnInitialize;
    try {
        view->Initialize();
        FAIL() << "no exception";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), c.message);
    }
    EXPECT_EQ(view->state(), TDXDraw::State::Initialized);
    // An exception from the first handler keeps the second from being called, so its count is 0.
    // When the second one throws, its line was logged before that, so the count is 1.
    EXPECT_EQ(counted("OnInitializeSurface"), c.inOnInitialize ? 0 : 1);
    // The clearing that follows the handlers happens even when one of them throws.
    EXPECT_EQ(lines().back(), "surface1.clear()");
    EXPECT_TRUE(allPixels(*view->Surface(), kBlack));

    renderAndPresent();
    EXPECT_EQ(centre(*view), recording::kPictureColor);
}

const HandlerFaultCase kHandlerFaultCases[] = {
    {"InOnInitialize", true, "scene set-up failed"},
    {"InOnInitializeSurface", false, "device set-up failed"},
};

INSTANTIATE_TEST_SUITE_P(Handlers, HandlerFaultTest, ::testing::ValuesIn(kHandlerFaultCases),
                         CaseName());

// ---- lost surfaces --------------------------------------------------------

TEST_F(TDXDrawTest, ALostSurfaceIsRestoredBlackOnTheNextPresent)
{
    view->Initialize();
    renderAndPresent();
    ASSERT_EQ(centre(*view), recording::kPictureColor);

    platform->contextReset = true;
    size_t mark = lines().size();
    view->Render();
    EXPECT_TRUE(since(mark).empty()) << "nothing drawn through a reset context";
    view->Flip();
    // The old surface and context go before the new ones are made. The library, the scene, the
    // device and the viewport have no line here because they live on; the device is only bound to
    // the new surface, and at an unchanged size the viewport is kept.
    EXPECT_EQ(since(mark),
              (Lines{"~surface1", "~context1", "driver.createContext(context2)",
                     "driver.createBackSurface(529x377, depth, surface2)", "surface2.clear()",
                     "device1.RestoreSurface(529x377, depth 24)"}));
    EXPECT_TRUE(allPixels(*view->Surface(), kBlack));
    EXPECT_EQ(centre(*view), kBlack);

    mark = lines().size();
    view->Flip();
    EXPECT_TRUE(since(mark).empty()) << "restored once, nothing rendered by itself";
    EXPECT_EQ(centre(*view), kBlack);

    renderAndPresent();
    EXPECT_TRUE(allPixels(*view->Surface(), recording::kPictureColor))
        << "drawn into the new surface";
    EXPECT_EQ(centre(*view), recording::kPictureColor);
    // The scene outlives the loss, so the handlers that filled it must not run a second time.
    EXPECT_EQ(counted("OnInitialize("), 1);
    EXPECT_EQ(counted("OnInitializeSurface("), 1);
}

TEST_F(TDXDrawTest, ARestoreTheDeviceRefusesKeepsTheViewFromDrawingUntilOneWorks)
{
    view->Initialize();
    // The cast reaches the recorded device behind the interface, which is where the refusal is
    // switched on.
    auto *device = dynamic_cast<recording::Device *>(view->D3DRMDevice2());
    ASSERT_NE(device, nullptr);
    device->setRestoreFails(true);
    platform->contextReset = true;
    view->Flip();

    size_t mark = lines().size();
    view->Render();
    EXPECT_TRUE(since(mark).empty()) << "the device is not bound to a live surface";
    // A refused restore is not a failed set-up. In the Failed state the view would give up for
    // good; as Initialized it tries again at the next present.
    EXPECT_EQ(view->state(), TDXDraw::State::Initialized);

    device->setRestoreFails(false);
    view->Flip();
    // Taken after the Flip that restores, so the lines compared are those of the drawing alone.
    mark = lines().size();
    renderAndPresent();
    EXPECT_EQ(since(mark),
              (Lines{"viewport1.Clear()", "viewport1.Render(frame1)", "device1.Update()"}));
    EXPECT_TRUE(allPixels(*view->Surface(), recording::kPictureColor));
}

// A lost view whose surfaces cannot be made again has nothing to show: it paints black,
// not the button face it shows before initialisation, and goes on trying at each present.
struct UnrestorableCase
{
    const char *name;
    fault::Step failAt; // the step that fails when the surfaces are made anew
    bool deviceRefuses; // the device refuses to be bound to the new surface
};

class UnrestorableTest : public TDXDrawTest, public ::testing::WithParamInterface<UnrestorableCase>
{
};

TEST_P(UnrestorableTest, PaintsBlackUntilTheSurfacesCanBeMadeAgain)
{
    const UnrestorableCase &c = GetParam();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    view->Initialize();
    renderAndPresent();
    ASSERT_EQ(centre(*view), recording::kPictureColor);

    // The faults are in place before the context counts as reset, so the very first attempt to
    // restore meets them.
    faults->failAt = c.failAt;
    dynamic_cast<recording::Device &>(*view->D3DRMDevice2()).setRestoreFails(c.deviceRefuses);
    platform->contextReset = true;
    // Two rounds, so that a repeated failure is covered as well: neither may throw or take the
    // view out of its initialised state.
    renderAndPresent();
    renderAndPresent();
    ASSERT_TRUE(view->Initialized());
    EventCounter counter(QEvent::Paint);
    view->installEventFilter(&counter);
    view->update();
    QApplication::processEvents();
    EXPECT_GE(counter.count, 1) << "painted through the event loop";
    const QImage shown = view->grab().toImage();
    // The centre and two opposite corners are looked at, so black in the middle with another
    // colour around it would not pass.
    for (const QPoint p : {QPoint(view->width() / 2, view->height() / 2), QPoint(0, 0),
                           QPoint(view->width() - 1, view->height() - 1)}) {
        EXPECT_EQ(shown.pixel(p), kBlack) << p.x() << "," << p.y();
        EXPECT_NE(shown.pixel(p), view->palette().color(QPalette::Button).rgb());
    }

    faults->failAt = fault::Step::None;
    dynamic_cast<recording::Device &>(*view->D3DRMDevice2()).setRestoreFails(false);
    // Two rounds are needed. In the first, Render has no live surface to draw into and the Flip
    // after it restores a black one; the second draws the picture and shows it.
    renderAndPresent();
    renderAndPresent();
    EXPECT_EQ(centre(*view), recording::kPictureColor) << "drawn again once they can be made";
}

// The rows follow the steps of a restore: making the context, making the surface, binding the
// device to it.
const UnrestorableCase kUnrestorableCases[] = {
    {"NoNewContext", fault::Step::Context, false},
    {"NoNewBackSurface", fault::Step::BackSurface, false},
    {"DeviceRefusesTheNewSurface", fault::Step::None, true},
};

INSTANTIATE_TEST_SUITE_P(Restores, UnrestorableTest, ::testing::ValuesIn(kUnrestorableCases),
                         CaseName());

// ---- destruction ----------------------------------------------------------

TEST_F(TDXDrawTest, DestroyingTheWindowReleasesEverythingInOrderTheLibraryLast)
{
    view->Initialize();
    const size_t mark = lines().size();
    // The view is the window's child and goes with it, so its pointer must not be used from here
    // on. The log is still held by the fixture and can be read.
    window.reset();
    // The scene holds its camera, and a frame's line follows its children's:
    // the camera's line first shows the view let go of the camera first.
    EXPECT_EQ(since(mark), (Lines{"~viewport1", "~frame2", "~frame1", "~device1", "~d3drm",
                                  "~surface1", "~context1", "~library1"}));
    EXPECT_EQ(log->liveObjects(), 0);
}
