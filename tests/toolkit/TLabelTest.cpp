// A caption growing from its stored corner, and condensed rather than cut where its
// parent's right edge stops it.

#include "QtPrinting.h"

#include <QFontInfo>
#include <QTest>
#include <gtest/gtest.h>
#include <toolkit/TLabel.h>

namespace {

// A parent laid out as the viewer's window: the caption at x = 568 of 696.
class CaptionFit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parent.resize(696, 480);
        label = new TLabel(&parent); // owned by parent
        // The given width ends at 568 + 115 = 683, so the caption can grow by 13 pixels before the
        // parent's edge at 696 stops it.
        label->setGeometry(568, 184, 115, 13);
        label->setText("Camera Orientation (*10)");
    }

    // The parent's font, in a family this machine has, 11 pixels high.
    bool useFamily(const char *family)
    {
        QFont font(family);
        font.setPixelSize(11);
        parent.setFont(font);
        // Qt quietly substitutes another family for a missing one; QFontInfo names the one really
        // used, which lets a test skip itself.
        return QFontInfo(parent.font()).family() == family;
    }

    int naturalWidth() const
    {
        // A label without a parent has no edge to stop it, so its size hint is the width of the
        // uncondensed text.
        TLabel free;
        free.setFont(parent.font());
        free.setText(label->text());
        return free.sizeHint().width();
    }

    QWidget parent;
    TLabel *label = nullptr;
};

TEST_F(CaptionFit, ACaptionThatFitsKeepsItsFontAndGrowsToItsText)
{
    if (!useFamily("Liberation Sans"))
        GTEST_SKIP() << "Liberation Sans is not installed";
    parent.show();
    ASSERT_LE(568 + naturalWidth(), 696) << "the case needs a caption that fits";
    // Compared with the parent's own stretch and not with 100, because a font whose stretch was
    // never set need not report 100.
    EXPECT_EQ(label->font().stretch(), QFont(parent.font()).stretch()) << "not condensed";
    EXPECT_EQ(label->pos(), QPoint(568, 184));
    EXPECT_EQ(label->width(), std::max(115, naturalWidth()));
}

TEST_F(CaptionFit, AWiderFontIsCondensedToEndAtTheParentsEdge)
{
    if (!useFamily("DejaVu Sans"))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    parent.show();
    ASSERT_GT(568 + naturalWidth(), 696) << "the case needs a caption that would be cut";
    EXPECT_EQ(label->pos(), QPoint(568, 184));
    // QRect::right() is left + width - 1, so 695 is the last column inside a parent 696 wide.
    EXPECT_LE(label->geometry().right(), 695);
    EXPECT_GE(label->width(), label->sizeHint().width()) << "the whole text is drawn";
    EXPECT_LT(label->font().stretch(), 100);
    EXPECT_GE(label->font().stretch(), TLabel::kMinimumStretch);
    EXPECT_EQ(label->font().family(), "DejaVu Sans") << "only the width changes";
    EXPECT_EQ(label->font().pixelSize(), 11);
}

TEST_F(CaptionFit, ItFollowsTheRoomItHas)
{
    if (!useFamily("DejaVu Sans"))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    parent.show();
    parent.resize(688, 480); // framed by a window manager, say
    // The parent's resize alone must condense the text further, now to end by column 687.
    EXPECT_LE(label->geometry().right(), 687);
    EXPECT_GE(label->width(), label->sizeHint().width());
    parent.resize(1000, 480); // room enough: back to the font as it is
    // The fit has to start again from the parent's font; starting from the condensed one would
    // leave the label narrow.
    EXPECT_EQ(label->width(), std::max(115, naturalWidth()));
    EXPECT_EQ(label->font().stretch(), QFont(parent.font()).stretch());
}

TEST_F(CaptionFit, AMinimumWidthIsTheRoomSoWideningChangesNothing)
{
    if (!useFamily("DejaVu Sans"))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    // With a minimum width set, that width and not the current one is the room, so at 1000 pixels
    // the label stays as condensed as at 696.
    parent.setMinimumWidth(696);
    parent.show();
    const QRect fitted = label->geometry();
    parent.resize(1000, 480);
    EXPECT_EQ(label->geometry(), fitted);
    EXPECT_LE(fitted.right(), 695);
}

TEST_F(CaptionFit, FollowsItsParentsFontAndNeverShrinksBelowItsGivenSize)
{
    if (!useFamily("Liberation Sans"))
        GTEST_SKIP() << "Liberation Sans is not installed";
    label->setText("Short");
    parent.show();
    EXPECT_EQ(label->size(), QSize(115, 13));
    QFont larger = parent.font();
    larger.setPixelSize(30);
    // Text 30 pixels high no longer fits the given 13, so the label must grow in height.
    parent.setFont(larger);
    EXPECT_EQ(label->font().pixelSize(), 30) << "a condensed label still follows its parent";
    EXPECT_GE(label->height(), label->sizeHint().height());
}

TEST(Caption, WithoutAutoSizeItKeepsItsSize)
{
    QWidget parent;
    parent.resize(200, 100);
    auto *label = new TLabel(&parent); // owned by parent
    label->setAutoSize(false);
    label->setGeometry(150, 10, 20, 13);
    label->setText("A caption far too long for its room");
    parent.show();
    // The label ends at 150 + 20 = 170, and 30 pixels are free to its right, yet it takes none of
    // them.
    EXPECT_EQ(label->geometry(), QRect(150, 10, 20, 13));
}

} // namespace
