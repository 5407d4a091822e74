// The orientation controls' fault, judged as the retained-mode layer judges
// it: a fault is named exactly when the camera frame refuses the orientation.

#include "Root.h"

#include <CaseName.h>
#include <array>
#include <camera/OrientationFault.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <retained/RefPtr.h>
#include <string>

namespace {

using rows::PrintTo;

constexpr int kMax = std::numeric_limits<std::int32_t>::max();
constexpr int kMin = std::numeric_limits<std::int32_t>::min();

// The controls' values, s1 ... s6, in tenths of a unit.
using Tenths = std::array<int, 6>;

// The controls' values as the window holds them, the position left at zero.
CameraValues cameraValues(const Tenths &t)
{
    return {{0, 0, 0}, {t[0], t[1], t[2]}, {t[3], t[4], t[5]}};
}

// The camera as the window has it: a frame in the scene frame, turned
// relative to the scene.
class CameraFrame
{
public:
    CameraFrame()
    {
        m_root->CreateFrame(nullptr, m_scene.put());
        m_root->CreateFrame(m_scene.get(), m_camera.put());
    }
    bool accepts(const Tenths &t)
    {
        const CameraValues v = cameraValues(t);
        return m_camera->SetOrientation(m_scene.get(), sceneValue(v.direction.x),
                                        sceneValue(v.direction.y), sceneValue(v.direction.z),
                                        sceneValue(v.up.x), sceneValue(v.up.y),
                                        sceneValue(v.up.z)) == D3DRM_OK;
    }

private:
    RefPtr<IDirect3DRM> m_root = retained::createRoot();
    RefPtr<IDirect3DRMFrame> m_scene;
    RefPtr<IDirect3DRMFrame> m_camera;
};

struct FaultCase
{
    const char *name;
    Tenths values;
    OrientationFault fault;
};

const FaultCase kFaultCases[] = {
    {"DefaultOrientation", {0, 0, 10, 0, 10, 0}, OrientationFault::None},
    {"UpNotPerpendicularStillTurns", {0, 0, 10, 0, 10, 10}, OrientationFault::None},
    {"AllZeroAsTheWindowStarts", {0, 0, 0, 0, 0, 0}, OrientationFault::ZeroDirection},
    {"ZeroDirection", {0, 0, 0, 0, 10, 0}, OrientationFault::ZeroDirection},
    {"ZeroUp", {0, 0, 10, 0, 0, 0}, OrientationFault::ZeroUp},
    {"UpAlongTheDirection", {0, 0, 10, 0, 0, 10}, OrientationFault::UpParallel},
    {"UpAgainstTheDirection", {0, 0, 10, 0, 0, -5}, OrientationFault::UpParallel},
    {"ObliqueMultiple", {1, 2, 3, 2, 4, 6}, OrientationFault::UpParallel},
    {"ObliqueNotQuiteAMultiple", {1, 2, 3, 2, 4, 7}, OrientationFault::None},
    // A tenth across at 2^31 / 10 is below what the layer tells from parallel.
    {"NearlyParallelAtTheLargestValues", {kMax, 0, 0, kMax, 1, 0}, OrientationFault::UpParallel},
    // The layer's tolerance: a sideways part of a millionth of up's length.
    {"JustInsideTheTolerance", {2000000, 0, 0, 2000000, 1, 0}, OrientationFault::UpParallel},
    {"JustOutsideTheTolerance", {500000, 0, 0, 500000, 1, 0}, OrientationFault::None},
    {"SmallAngleAtLargeValuesStillTurns", {100000, 0, 0, 100000, 1, 0}, OrientationFault::None},
    {"LargestPerpendicular", {kMin, 0, 0, 0, kMax, 0}, OrientationFault::None},
    {"SmallestValues", {0, 0, 1, 1, 0, 0}, OrientationFault::None},
};

class OrientationFaultTest : public ::testing::TestWithParam<FaultCase>
{
};

TEST_P(OrientationFaultTest, NamesTheFaultExactlyWhenTheCameraKeepsItsOrientation)
{
    const FaultCase &c = GetParam();
    EXPECT_EQ(classifyOrientation(cameraValues(c.values)), c.fault);
    EXPECT_EQ(CameraFrame().accepts(c.values), c.fault == OrientationFault::None);
}

// The up vector's controls speak of the up vector where it is at fault too.
TEST(UpVectorFault, IsTheUpVectorsOwnBesideAZeroDirection)
{
    struct
    {
        Tenths values;
        OrientationFault up;
    } const cases[] = {
        {{0, 0, 0, 0, 0, 0}, OrientationFault::ZeroUp},
        {{0, 0, 0, 0, 10, 0}, OrientationFault::ZeroDirection},
        {{0, 0, 10, 0, 0, 0}, OrientationFault::ZeroUp},
        {{0, 0, 10, 0, 0, 10}, OrientationFault::UpParallel},
        {{0, 0, 10, 0, 10, 0}, OrientationFault::None},
    };
    for (const auto &c : cases) {
        const CameraValues values = cameraValues(c.values);
        EXPECT_EQ(upVectorFault(classifyOrientation(values), values), c.up)
            << ::testing::PrintToString(c.values);
    }
}

INSTANTIATE_TEST_SUITE_P(Values, OrientationFaultTest, ::testing::ValuesIn(kFaultCases),
                         CaseName());

// Every combination of a few values per control: the judgement and the
// layer's never disagree.
void expectAgreementOver(const std::array<int, 5> &values)
{
    CameraFrame camera;
    int disagreements = 0;
    Tenths t{};
    for (int i = 0; i < 5 * 5 * 5 * 5 * 5 * 5; ++i) {
        int rest = i;
        for (int &component : t) {
            component = values[static_cast<size_t>(rest % 5)];
            rest /= 5;
        }
        const bool sound = classifyOrientation(cameraValues(t)) == OrientationFault::None;
        if (sound != camera.accepts(t) && ++disagreements <= 5)
            ADD_FAILURE() << "values " << t[0] << " " << t[1] << " " << t[2] << " " << t[3] << " "
                          << t[4] << " " << t[5] << (sound ? " judged sound" : " judged faulty");
    }
    EXPECT_EQ(disagreements, 0);
}

TEST(OrientationFaultAgreement, SmallValues)
{
    expectAgreementOver({-2, -1, 0, 1, 2});
}

TEST(OrientationFaultAgreement, ExtremeValues)
{
    expectAgreementOver({kMin, -1, 0, 1, kMax});
}

} // namespace
