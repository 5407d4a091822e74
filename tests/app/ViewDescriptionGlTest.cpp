// The view's accessible description and tooltip with the real retained-mode
// library drawing the real scene: whether the box is in view is read from the
// picture the user sees.

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <Unit1.h>
#include <algorithm>
#include <display/TDXDraw.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <toolkit/TButton.h>
#include <toolkit/TSpinEdit.h>

namespace {

const char kInView[] = "What the camera sees: the box is in view.";
const char kOutOfView[] = "What the camera sees: the box is out of view.";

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
        ASSERT_TRUE(form->dxdraw->Initialized()) << form->dxdraw->toolTip().toStdString();
    }

    std::string description() const
    {
        return QAccessible::queryAccessibleInterface(form->dxdraw)
            ->text(QAccessible::Description)
            .toStdString();
    }

    // The camera placed and aimed as the nine controls say, in tenths.
    void aim(const char *x, const char *y, const char *z, const char *dx, const char *dy,
             const char *dz)
    {
        form->sx->setText(x);
        form->sy->setText(y);
        form->sz->setText(z);
        form->s1->setText(dx);
        form->s2->setText(dy);
        form->s3->setText(dz);
        form->s4->setText("0");
        form->s5->setText("10");
        form->s6->setText("0");
        form->UpdateCamera();
    }

    std::unique_ptr<TForm1> form;
};

TEST_F(ViewDescriptionGlTest, SaysWhetherThePictureShowsTheBox)
{
    EXPECT_EQ(description(), "What the camera sees. Nothing has been drawn yet.");
    QTest::mouseClick(form->Button1, Qt::LeftButton); // the start picture, from (2, 7, 0)
    EXPECT_EQ(description(), kInView);

    aim("0", "0", "0", "0", "0", "-10"); // looking away from the box
    EXPECT_EQ(description(), kOutOfView);
    aim("0", "0", "0", "0", "0", "10"); // the front face, centred
    EXPECT_EQ(description(), kInView);
    aim("0", "0", "0", "10", "0", "0"); // the box to the camera's left, out of its field
    EXPECT_EQ(description(), kOutOfView);
    aim("0", "0", "1000", "0", "0", "10"); // past the box, looking on
    EXPECT_EQ(description(), kOutOfView);
}

TEST_F(ViewDescriptionGlTest, TheTooltipNamesThisMachinesSoftwareDeviceAndTheRenderTime)
{
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    const int depth = form->dxdraw->Surface()->depthBits();
    ASSERT_GT(depth, 0);
    const std::string device = form->dxdraw->D3DRMDevice()->GetDriverName();
    const std::string toolTip = form->dxdraw->toolTip().toStdString();
    const std::string fixed =
        "Device: " + device + " (software)\nDepth buffer: " + std::to_string(depth) + "-bit\n";
    EXPECT_EQ(toolTip.substr(0, fixed.size()), fixed);
    EXPECT_THAT(toolTip.substr(std::min(fixed.size(), toolTip.size())),
                ::testing::MatchesRegex("Last render: ([0-9]+\\.[0-9]|under 0\\.1) ms"));
}

} // namespace
