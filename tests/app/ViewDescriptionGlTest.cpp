// The view's accessible description and tooltip with the real retained-mode
// library drawing the real scene. The description is worked out from the
// geometry; each row of camera positions checks it against the pictures drawn
// from there: the viewer's own picture for where the box lies and how much of
// the view it fills, and the same box with a colour for each side, drawn
// through the same camera, for which sides show.

#include <AskedToolTip.h>
#include <CaseName.h>
#include <HandRests.h>
#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <Unit1.h>
#include <camera/ViewDescription.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <display/TDXDraw.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <offscreen/PixelLayout.h>
#include <optional>
#include <retained/RefPtr.h>
#include <scene/UObjects.h>
#include <scene/ViewerBox.h>
#include <string>
#include <toolkit/TButton.h>
#include <toolkit/TSpinEdit.h>
#include <vector>

namespace {

using rows::PrintTo;

// The scene's box as dxdrawInitialize builds it.
const ViewerBox &kBox = kViewerBox;

// The colour each of AddBox's faces, in the order it makes them, is drawn in, and
// the side it is: front, back, left, right, bottom, top.
struct SideColour
{
    BoxSide side;
    std::uint32_t rgb;
};
const SideColour kFaceColours[kBoxSides] = {
    {BoxSide::Front, 0xff0000}, {BoxSide::Back, 0x00ff00},   {BoxSide::Left, 0xff00ff},
    {BoxSide::Right, 0x00ffff}, {BoxSide::Bottom, 0xffff00}, {BoxSide::Top, 0x0000ff},
};

// A mesh builder that colours each face it is asked for, in turn, and hands the
// faces on to the real one; it lives on the stack, so counting does nothing.
class ColouringBuilder final : public IDirect3DRMMeshBuilder
{
public:
    explicit ColouringBuilder(IDirect3DRMMeshBuilder *inner) : m_inner(inner) {}
    ~ColouringBuilder() = default;
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateFace(IDirect3DRMFace **face) override
    {
        const HRESULT result = m_inner->CreateFace(face);
        if (result == D3DRM_OK && *face && m_made < kBoxSides) {
            const std::uint32_t rgb = kFaceColours[m_made].rgb;
            (*face)->SetColorRGB(float(rgb >> 16 & 0xff) / 255.0f, float(rgb >> 8 & 0xff) / 255.0f,
                                 float(rgb & 0xff) / 255.0f);
        }
        ++m_made;
        return result;
    }
    int GetFaceCount() override { return m_inner->GetFaceCount(); }

private:
    IDirect3DRMMeshBuilder *m_inner;
    int m_made = 0;
};

// What a picture shows of the box: which pixels are not black, where, and how many.
struct PictureFacts
{
    int lit = 0;
    int left = 0, top = 0, right = 0, bottom = 0; // the lit pixels' bounds, inclusive
};

PictureFacts measure(const std::vector<std::uint32_t> &pixels, int width, int height)
{
    PictureFacts facts;
    facts.left = width;
    facts.top = height;
    facts.right = -1;
    facts.bottom = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if ((pixels[static_cast<std::size_t>(y * width + x)] & 0xffffffu) == 0)
                continue;
            ++facts.lit;
            facts.left = std::min(facts.left, x);
            facts.right = std::max(facts.right, x);
            facts.top = std::min(facts.top, y);
            facts.bottom = std::max(facts.bottom, y);
        }
    }
    return facts;
}

// The camera placed and aimed as the nine controls say, in tenths.
struct Aim
{
    int x, y, z;
    int dx, dy, dz;
    int ux = 0, uy = 10, uz = 0;
};

struct ShotCase
{
    const char *name;
    Aim aim;
    const char *description;
};

class ViewDescriptionGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return form->dxdraw->state() != TDXDraw::State::NotInitialized; }));
        ASSERT_TRUE(form->dxdraw->Initialized()) << form->dxdraw->stateText().toStdString();
    }

    // What the view says the camera sees once the hand rests (a screen reader hears the
    // keys it takes after it).
    std::string description() const
    {
        handRests(form.get());
        return form->dxdraw->accessibleDescription().toStdString();
    }

    void aim(const Aim &a)
    {
        const std::pair<TSpinEdit *, int> values[] = {
            {form->sx, a.x},  {form->sy, a.y},  {form->sz, a.z},
            {form->s1, a.dx}, {form->s2, a.dy}, {form->s3, a.dz},
            {form->s4, a.ux}, {form->s5, a.uy}, {form->s6, a.uz},
        };
        for (const auto &[spin, value] : values)
            spin->setText(QString::number(value));
        form->UpdateCamera();
    }

    // What the view's camera sees, worked out as the window does.
    ViewFacts facts() const
    {
        IDirect3DRMFrame *camera = form->dxdraw->Camera();
        D3DVECTOR p{}, d{}, u{};
        camera->GetPosition(form->dxdraw->Scene(), &p);
        camera->GetOrientation(form->dxdraw->Scene(), &d, &u);
        IDirect3DRMViewport *viewport = form->dxdraw->Viewport();
        const ViewVolume view{viewport->GetField(), viewport->GetFront(), viewport->GetBack(),
                              width(), height()};
        return viewFacts(kBox.volume(), {{p.x, p.y, p.z}, {d.x, d.y, d.z}, {u.x, u.y, u.z}}, view);
    }

    int width() const { return form->dxdraw->Surface()->width(); }
    int height() const { return form->dxdraw->Surface()->height(); }

    std::vector<std::uint32_t> picture() const
    {
        const display::DrawingSurface *surface = form->dxdraw->Surface();
        return offscreen::toArgb(surface->pixels(), static_cast<std::size_t>(width()) * height(),
                                 surface->layout());
    }

    // The box drawn again through the view's own viewport and camera, each side in
    // its colour under a white ambient light alone, so each pixel names its side.
    std::vector<std::uint32_t> sidesPicture()
    {
        IDirect3DRM *d3drm = form->dxdraw->D3DRM();
        RefPtr<IDirect3DRMFrame> scene;
        RefPtr<IDirect3DRMFrame> boxFrame;
        RefPtr<IDirect3DRMMeshBuilder> mesh;
        RefPtr<IDirect3DRMLight> light;
        d3drm->CreateFrame(nullptr, scene.put());
        d3drm->CreateFrame(scene.get(), boxFrame.put());
        d3drm->CreateMeshBuilder(mesh.put());
        ColouringBuilder colouring(mesh.get());
        AddBox(&colouring, kBox.A, kBox.B, kBox.C, kBox.height);
        boxFrame->SetPosition(scene.get(), kBox.position.x, kBox.position.y, kBox.position.z);
        boxFrame->AddVisual(mesh.get());
        d3drm->CreateLightRGB(D3DRMLIGHT_AMBIENT, 1, 1, 1, light.put());
        scene->AddLight(light.get());
        // The view's own render left its context current.
        EXPECT_EQ(form->dxdraw->Viewport()->Clear(), D3DRM_OK);
        EXPECT_EQ(form->dxdraw->Viewport()->Render(scene.get()), D3DRM_OK);
        EXPECT_EQ(form->dxdraw->D3DRMDevice()->Update(), D3DRM_OK);
        return picture();
    }

    // Checks the facts the description was made from against what is drawn.
    void expectFactsMatchThePictures()
    {
        const ViewFacts seen = facts();
        const PictureFacts drawn = measure(picture(), width(), height());
        const double pixels = double(width()) * height();
        if (seen.seen != ViewFacts::Seen::InView) {
            EXPECT_EQ(drawn.lit, 0) << "nothing is said to be drawn";
            return;
        }
        ASSERT_GT(drawn.lit, 0) << "the box is said to be in view";
        // Pixels are counted where their centre is covered: the edges differ by a
        // pixel at most.
        EXPECT_NEAR(seen.covered, drawn.lit / pixels, 0.003 + 0.02 * seen.covered);
        EXPECT_NEAR(seen.left * width(), drawn.left, 1.5);
        EXPECT_NEAR(seen.right * width(), drawn.right + 1, 1.5);
        EXPECT_NEAR(seen.top * height(), drawn.top, 1.5);
        EXPECT_NEAR(seen.bottom * height(), drawn.bottom + 1, 1.5);

        std::array<int, kBoxSides> sidePixels{};
        for (const std::uint32_t pixel : sidesPicture()) {
            for (const SideColour &colour : kFaceColours)
                if ((pixel & 0xffffffu) == colour.rgb)
                    ++sidePixels[static_cast<std::size_t>(colour.side)];
        }
        const auto shown = seen.shownSides();
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const double share = double(sidePixels[i]) / drawn.lit;
            const std::string side = ::testing::PrintToString(static_cast<BoxSide>(i));
            if (shown[i])
                EXPECT_GE(share, 0.01) << "the " << side << " face is said to show";
            else
                EXPECT_LT(share, 0.03) << "the " << side << " face is said not to show";
        }
    }

    std::unique_ptr<TForm1> form;
};

class ViewFromCamera : public ViewDescriptionGlTest, public ::testing::WithParamInterface<ShotCase>
{
};

TEST_P(ViewFromCamera, DescribesWhatThePictureShows)
{
    const ShotCase &c = GetParam();
    aim(c.aim);
    EXPECT_EQ(description(), c.description);
    EXPECT_EQ(description(), viewDescription(facts()).toStdString());
    expectFactsMatchThePictures();
}

const ShotCase kShots[] = {
    {"FrontFaceCentred",
     {0, 0, 0, 0, 0, 10},
     "What the camera sees: the box in the centre, filling about 6% of the view, showing its "
     "front face."},
    {"ThreeFacesFromAboveRight",
     {50, 50, 90, -50, -50, 70},
     "What the camera sees: the box in the centre, filling about 20% of the view, showing its "
     "front, top and right faces."},
    {"TopLeft",
     {60, -40, -20, 0, 0, 10},
     "What the camera sees: the box at the top left, filling about 6% of the view, showing its "
     "front, bottom and right faces."},
    {"UpsideDownTurnsItToTheBottomRight",
     {60, -40, -20, 0, 0, 10, 0, -10, 0},
     "What the camera sees: the box at the bottom right, filling about 6% of the view, showing "
     "its front, bottom and right faces."},
    {"CutByTheLeftEdge",
     {100, 0, 0, 0, 0, 10},
     "What the camera sees: the box at the left, filling about 5% of the view, showing its front "
     "and right faces."},
    {"SideSeenEdgeOnIsNotNamed",
     {20, 0, 0, 0, 0, 10},
     "What the camera sees: the box in the centre, filling about 6% of the view, showing its "
     "front face."},
    {"CloseUpFillsTheView",
     {0, 0, 120, 0, 0, 10},
     "What the camera sees: the box filling all of the view, showing its front face."},
    {"SmallInTheDistance",
     {0, 0, -1000, 0, 0, 10},
     "What the camera sees: the box in the centre, filling less than 1% of the view, showing its "
     "front face."},
    {"LookingAway",
     {0, 0, 0, 0, 0, -10},
     "What the camera sees: nothing. The box is behind the camera."},
    {"PastTheBox",
     {0, 0, 1000, 0, 0, 10},
     "What the camera sees: nothing. The box is behind the camera."},
    {"BoxToTheLeftOfTheField",
     {0, 0, 0, 10, 0, 0},
     "What the camera sees: nothing. The box is out of view to the left."},
    {"BoxAboveTheField",
     {0, -300, 0, 0, 0, 10},
     "What the camera sees: nothing. The box is out of view above."},
    {"TooCloseToTheFrontFace",
     {0, 0, 135, 0, 0, 10},
     "What the camera sees: nothing. The box is too close to the camera."},
    {"InsideTheBox",
     {0, 0, 160, 0, 0, 10},
     "What the camera sees: nothing. The camera is inside the box."},
    {"BeyondTheBackPlane",
     {0, 0, -60000, 0, 0, 10},
     "What the camera sees: nothing. The box is beyond the far end of the view."},
};

INSTANTIATE_TEST_SUITE_P(Shots, ViewFromCamera, ::testing::ValuesIn(kShots), CaseName());

TEST_F(ViewDescriptionGlTest, TheStartPictureIsDescribedOnceDrawn)
{
    EXPECT_EQ(description(), "What the camera sees. Nothing has been drawn yet.");
    QTest::mouseClick(form->Button1, Qt::LeftButton); // from (2, 7, 0), looking along +z
    EXPECT_EQ(description(), "What the camera sees: the box at the bottom, filling about 4% of "
                             "the view, showing its front and top faces.");
    expectFactsMatchThePictures();
}

TEST_F(ViewDescriptionGlTest, AZeroDirectionKeepsTheOrientationTheCameraHas)
{
    aim({0, 0, 0, 3, 0, 10});          // looking a little right of the box
    aim({0, 0, 0, 0, 0, 0, 0, 10, 0}); // refused: the camera keeps looking that way
    D3DVECTOR d{}, u{};
    form->dxdraw->Camera()->GetOrientation(form->dxdraw->Scene(), &d, &u);
    ASSERT_GT(d.x, 0.2f) << "the camera kept its orientation";
    EXPECT_EQ(description(), viewDescription(facts()).toStdString());
    expectFactsMatchThePictures();
}

TEST_F(ViewDescriptionGlTest, TheTooltipNamesThisMachinesSoftwareDeviceAndTheRenderTime)
{
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    const int depth = form->dxdraw->Surface()->depthBits();
    ASSERT_GT(depth, 0);
    const std::string device = form->dxdraw->D3DRMDevice()->GetDriverName();
    // Its gestures follow, after a blank line (the window's tests read those words).
    std::string toolTip = askedToolTip(*form->dxdraw);
    const std::string use = "\n\n" + form->dxdraw->whatsThis().toStdString();
    ASSERT_GT(toolTip.size(), use.size());
    EXPECT_EQ(toolTip.substr(toolTip.size() - use.size()), use);
    toolTip.resize(toolTip.size() - use.size());
    const std::string fixed =
        "Device: " + device + " (software)\nDepth buffer: " + std::to_string(depth) + "-bit\n";
    EXPECT_EQ(toolTip.substr(0, fixed.size()), fixed);
    EXPECT_THAT(toolTip.substr(std::min(fixed.size(), toolTip.size())),
                ::testing::MatchesRegex("Last render: ([0-9]+\\.[0-9]|under 0\\.1) ms"));
}

} // namespace
