// Gestures on the view drawn with the real retained-mode library: the values a gesture
// leaves in the spin edits, typed into a new window, give the very same picture; a move
// keeps the face under the pointer; the wheel brings the face nearer.

#include <CaseName.h>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <Unit1.h>
#include <ViewHand.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <display/TDXDraw.h>
#include <gtest/gtest.h>
#include <memory>
#include <offscreen/PixelLayout.h>
#include <string>
#include <toolkit/TSpinEdit.h>
#include <vector>

namespace {

using rows::PrintTo;

// A window of the program's, shown and initialised.
std::unique_ptr<TForm1> shownWindow()
{
    // EXPECT rather than ASSERT, since ASSERT's bare return does not compile in a function that
    // returns a value; a window that failed to come up is still handed back.
    auto form = std::make_unique<TForm1>();
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Waits for the state to leave NotInitialized, not for Initialized() itself, so a set-up that
    // ends in another state stops the wait at once and the next check prints its text.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return form->dxdraw->state() != TDXDraw::State::NotInitialized; }));
    EXPECT_TRUE(form->dxdraw->Initialized()) << form->dxdraw->stateText().toStdString();
    return form;
}

// Position first, then direction (s1 to s3) and up (s4 to s6). TypedValues reads the texts of one
// window and types them into another by the same index, so the order must be the same for both.
std::array<TSpinEdit *, 9> spins(TForm1 &form)
{
    return {form.sx, form.sy, form.sz, form.s1, form.s2, form.s3, form.s4, form.s5, form.s6};
}

// Types text into the spin edit over whatever it holds, key by key, as a user does.
void type(TSpinEdit *spin, const QString &text)
{
    // Ctrl+A selects the old text, so the first key replaces it. Each key is a change of its own:
    // "10" passes through "1".
    QLineEdit *edit = spin->lineEdit();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

// One value per pixel, row by row: pixel (x, y) stands at y * width + x, which litFront relies on.
std::vector<std::uint32_t> picture(const TForm1 &form)
{
    const display::DrawingSurface *surface = form.dxdraw->Surface();
    return offscreen::toArgb(surface->pixels(),
                             static_cast<std::size_t>(surface->width()) * surface->height(),
                             surface->layout());
}

// The bounds of the pixels lit by the directional light: the faces turned to +z, which is
// the front face alone.
QRect litFront(const TForm1 &form)
{
    // On a white face the window's ambient light of 0.2 gives about 51 of 255, and with the
    // directional 0.6 added about 204; the threshold of 150 lies between. With no pixel above it
    // the result is a null rectangle, which contains no point.
    const display::DrawingSurface *surface = form.dxdraw->Surface();
    const std::vector<std::uint32_t> pixels = picture(form);
    QRect bounds;
    for (int y = 0; y < surface->height(); ++y)
        for (int x = 0; x < surface->width(); ++x)
            if (qGreen(pixels[static_cast<std::size_t>(y * surface->width() + x)]) > 150)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Looking along +z from the origin, typed as a user types it.
void lookAhead(TForm1 &form)
{
    // Gives direction (0, 0, 1) and up (0, 1, 0). Until s5 is typed, up is zero and the
    // orientation is refused; the view turns with the first key in s5.
    type(form.s3, "10");
    type(form.s5, "10");
}

struct TypedCase
{
    const char *name;
    bool fromTheStart; // else from lookAhead
    std::vector<HandInput> inputs;
};

const TypedCase kTyped[] = {
    {"ALeftDragFromTheStart",
     true,
     {press({264, 188}), moveTo({280, 180}), moveTo({331, 141}), release({331, 141})}},
    {"ALeftDragOverTheTop",
     false,
     {press({264, 188}), moveTo({250, 300}), moveTo({200, 376}), release({200, 376})}},
    {"AShiftDrag",
     false,
     {press({280, 200}, Qt::LeftButton, Qt::ShiftModifier), moveTo({317, 163}),
      release({317, 163})}},
    {"ARightDragFromTheStart",
     true,
     {press({230, 330}, Qt::RightButton), moveTo({150, 250}),
      release({150, 250}, Qt::RightButton)}},
    {"TheWheel", false, {wheel(120), wheel(120), wheel(-120), wheel(360)}},
    {"ThePinch", false, {pinch(0.3), pinch(-0.1)}},
    {"TheKeys",
     false,
     {press({500, 350}), release({500, 350}), key(Qt::Key_Left), key(Qt::Key_Up),
      key(Qt::Key_Up, Qt::ShiftModifier), key(Qt::Key_Plus)}},
};

class TypedValues : public ::testing::TestWithParam<TypedCase>
{
};

TEST_P(TypedValues, GiveThePictureTheGestureLeft)
{
    const TypedCase &c = GetParam();
    const std::unique_ptr<TForm1> moved = shownWindow();
    // Typing also sends the position, so lookAhead takes the camera from its initial (2, 7, 0) to
    // the origin. Without it the gesture starts from (2, 7, 0) while the edits still read 0.
    if (!c.fromTheStart)
        lookAhead(*moved);
    const std::vector<std::uint32_t> before = picture(*moved);
    ViewHand(moved->dxdraw).send(c.inputs);
    const std::vector<std::uint32_t> gestured = picture(*moved);
    // Were the picture unchanged, the comparison at the end could pass without the gesture having
    // done anything.
    ASSERT_NE(gestured, before) << "the gesture drew nothing new";
    std::array<QString, 9> texts;
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i] = spins(*moved)[i]->text();
    moved->hide();

    const std::unique_ptr<TForm1> typed = shownWindow();
    // The keys take the camera through values the gesture never had; what counts is the picture
    // after the last one.
    for (size_t i = 0; i < texts.size(); ++i)
        type(spins(*typed)[i], texts[i]);
    for (size_t i = 0; i < texts.size(); ++i)
        ASSERT_EQ(spins(*typed)[i]->text(), texts[i]);
    // Pixel for pixel, with no tolerance. The comparison is made inside EXPECT_TRUE so that a
    // failure prints the message and not the pixels.
    EXPECT_TRUE(picture(*typed) == gestured) << "typing the values gave another picture";
}

INSTANTIATE_TEST_SUITE_P(Gestures, TypedValues, ::testing::ValuesIn(kTyped), CaseName());

struct MoveCase
{
    const char *name;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    QPoint from;
    QPoint to;
};

// Each start must lie on the front face as lookAhead shows it. The first row moves by (37, -37),
// the second by (-69, 73), the third by (136, 2).
const MoveCase kMoves[] = {
    {"ShiftLeftUpAndRight", Qt::LeftButton, Qt::ShiftModifier, {280, 200}, {317, 163}},
    {"RightDownAndLeft", Qt::RightButton, {}, {250, 170}, {181, 243}},
    {"MiddleFarRight", Qt::MiddleButton, {}, {264, 188}, {400, 190}},
};

class MoveOnThePicture : public ::testing::TestWithParam<MoveCase>
{
};

TEST_P(MoveOnThePicture, TheFaceUnderThePointerFollowsItWithinAPixel)
{
    const MoveCase &c = GetParam();
    const std::unique_ptr<TForm1> form = shownWindow();
    lookAhead(*form);
    const QRect before = litFront(*form);
    ASSERT_TRUE(before.contains(c.from)) << "the drag starts off the front face";
    ViewHand(form->dxdraw)
        .send({press(c.from, c.button, c.modifiers), moveTo(c.to), release(c.to, c.button)});
    // The camera faces the front squarely, so a sideways move shifts its four edges alike. A turn
    // or a change of distance would shift opposite edges differently, which is why each edge is
    // checked.
    const QRect after = litFront(*form);
    const QPoint moved = c.to - c.from;
    for (const auto &[edge, was, is] :
         {std::tuple("left", before.left() + moved.x(), after.left()),
          std::tuple("right", before.right() + moved.x(), after.right()),
          std::tuple("top", before.top() + moved.y(), after.top()),
          std::tuple("bottom", before.bottom() + moved.y(), after.bottom())})
        EXPECT_NEAR(is, was, 1) << "the face's " << edge << " edge";
}

INSTANTIATE_TEST_SUITE_P(Drags, MoveOnThePicture, ::testing::ValuesIn(kMoves), CaseName());

TEST(WheelOnThePicture, ANotchBringsTheFrontFaceATenthOfTheWayNearer)
{
    const std::unique_ptr<TForm1> form = shownWindow();
    lookAhead(*form);
    // Width on the picture goes inversely with distance: 14 / 12.4 is about 1.129, so a face 100
    // pixels wide should become about 113.
    const QRect before = litFront(*form);
    ViewHand(form->dxdraw).send(wheel(120));
    const QRect after = litFront(*form);
    // The camera 1.6 units nearer: the face, 14 units away, now 12.4.
    EXPECT_NEAR(after.width(), before.width() * 14.0 / 12.4, 1.5);
    // The camera moves along its line of sight, so the face grows about its centre; a shifted
    // centre would mean a sideways move or a turn.
    EXPECT_NEAR(after.center().x(), before.center().x(), 1);
    EXPECT_NEAR(after.center().y(), before.center().y(), 1);
}

} // namespace
