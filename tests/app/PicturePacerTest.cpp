// When the pacer draws the picture of a camera change: at once while no input waits, owed
// while it does and drawn on a pass of the event loop that finds none waiting, or at once
// once the last picture is a refresh period old; an owed picture is drawn once, and not at
// all when another picture was drawn meanwhile. The input and the clock are the test's.

#include <CaseName.h>
#include <PicturePacer.h>
#include <QCoreApplication>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace {

using rows::PrintTo;

enum class Step
{
    Request, // a camera change asks for its picture
    Drawn,   // a picture was drawn without the pacer (Render + Flip)
    Input,   // input now waits for the window
    NoInput, // none waits any more
    Pass,    // one pass of the event loop
    Refresh, // a refresh period goes by
};

struct PassCase
{
    const char *name;
    std::vector<Step> steps;
    std::vector<bool> draws; // each picture drawn, and whether it was owed
    bool owedAfter = false;
};

class PicturePacerPasses : public ::testing::TestWithParam<PassCase>
{
protected:
    PicturePacerPasses()
        : pacer(
              [this](bool owed) {
                  draws.push_back(owed);
                  pacer.drawn();
              },
              [this] { return inputWaits; })
    {
        pacer.setClock([this] { return now; });
        pacer.setRefreshPeriod([] { return 16ms; });
    }

    PicturePacer pacer;
    bool inputWaits = false;
    std::chrono::steady_clock::time_point now{};
    std::vector<bool> draws;
};

TEST_P(PicturePacerPasses, DrawsEachPictureThatCanBeSeenOnce)
{
    for (const Step step : GetParam().steps) {
        switch (step) {
        case Step::Request:
            pacer.request();
            break;
        case Step::Drawn:
            pacer.drawn();
            break;
        case Step::Input:
            inputWaits = true;
            break;
        case Step::NoInput:
            inputWaits = false;
            break;
        case Step::Pass:
            QCoreApplication::processEvents();
            break;
        case Step::Refresh:
            now += 16ms;
            break;
        }
    }
    EXPECT_EQ(draws, GetParam().draws);
    EXPECT_EQ(pacer.owed(), GetParam().owedAfter);
}

using S = Step;

const PassCase kPasses[] = {
    {"NoInputWaitingDrawsAtOnce", {S::Request, S::Request}, {false, false}},
    {"TheFirstPictureIsNeverOwed", {S::Input, S::Request}, {false}},
    {"WithInputWaitingItIsOwed", {S::Drawn, S::Input, S::Request}, {}, true},
    {"OwedThenDrawnOnThePassThatFindsNoInput",
     {S::Drawn, S::Input, S::Request, S::NoInput, S::Pass},
     {true}},
    {"NotWhileInputStillWaits", {S::Drawn, S::Input, S::Request, S::Pass, S::Pass}, {}, true},
    {"OnceTheInputIsHandled",
     {S::Drawn, S::Input, S::Request, S::Pass, S::NoInput, S::Pass, S::Pass},
     {true}},
    {"ManyRequestsOwedOnePicture",
     {S::Drawn, S::Input, S::Request, S::Request, S::Request, S::NoInput, S::Pass, S::Pass},
     {true}},
    {"APictureDrawnMeanwhilePaysWhatWasOwed",
     {S::Drawn, S::Input, S::Request, S::Drawn, S::NoInput, S::Pass},
     {}},
    {"ARefreshPeriodOnDrawnAtOnceDespiteInput",
     {S::Drawn, S::Input, S::Refresh, S::Request},
     {false}},
    {"OwedAndARefreshPeriodOnTheNextPassDrawsIt",
     {S::Drawn, S::Input, S::Request, S::Refresh, S::Pass},
     {true}},
};

INSTANTIATE_TEST_SUITE_P(Passes, PicturePacerPasses, ::testing::ValuesIn(kPasses), CaseName());

} // namespace
