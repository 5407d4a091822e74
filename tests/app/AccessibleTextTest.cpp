// What a screen reader announces for each control: the names and descriptions
// read through Qt's accessibility interface, as assistive technology reads them.

#include "RecordingWindow.h"

#include <QAccessible>
#include <QLineEdit>
#include <string>
#include <toolkit/SpinArrowButton.h>
#include <toolkit/TButton.h>
#include <toolkit/TSpinEdit.h>
#include <vector>

namespace {

// What the window explains: tooltips and accessible text.
using ExplainingWindow = RecordingWindow;

// Reads one text as assistive technology gets it, through the interface Qt hands out for the
// object rather than from the widget's own properties. An object without an interface yields a
// fixed phrase instead of a null dereference, so a comparison with the expected words fails and
// prints that phrase.
std::string accessibleText(QObject *object, QAccessible::Text text)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(text).toStdString() : "(no accessible interface)";
}

// One row for a control of the form. The object name serves twice: findChild() looks the widget up
// by it, and it becomes the suffix of the test's name, so it has to be unique among the rows and
// made of letters, digits or underscores.
struct ControlCase
{
    const char *object;
    const char *name;
    // The control's own description, without the note a spin edit adds from its tooltip; the test
    // appends that note itself.
    const char *description;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the object name for a
// failing row, where it would otherwise dump the struct's bytes.
void PrintTo(const ControlCase &c, std::ostream *os)
{
    *os << c.object;
}

// The texts hold for a form as the fixture hands it over, before any rendering or typing: the
// dxdraw row expects "Nothing has been drawn yet."
const ControlCase kControls[] = {
    {"Label1", "Camera orientation, in tenths of a unit",
     "The six controls that aim the camera: the direction it looks in, x, y and z, then its up "
     "vector, x, y and z."},
    {"Label2", "Camera position, in tenths of a unit",
     "The three controls that place the camera: where it stands, x, y and z."},
    {"dxdraw", "3D view", "What the camera sees. Nothing has been drawn yet."},
    {"Button1", "Render + Flip", "Render and show the scene"},
    {"s1", "Camera direction x", "The x part of the direction the camera looks in."},
    {"s2", "Camera direction y", "The y part of the direction the camera looks in."},
    {"s3", "Camera direction z", "The z part of the direction the camera looks in."},
    {"s4", "Camera up vector x",
     "The x part of the camera's up vector, which way is up in the view."},
    {"s5", "Camera up vector y",
     "The y part of the camera's up vector, which way is up in the view."},
    {"s6", "Camera up vector z",
     "The z part of the camera's up vector, which way is up in the view."},
    {"sx", "Camera position x", "Where the camera stands along the x axis."},
    {"sy", "Camera position y", "Where the camera stands along the y axis."},
    {"sz", "Camera position z", "Where the camera stands along the z axis."},
};

// The parameter comes in through WithParamInterface because the window fixture is already a
// GoogleTest fixture; deriving from TestWithParam as well would bring in a second testing::Test
// base.
class AccessibleControl : public ExplainingWindow, public ::testing::WithParamInterface<ControlCase>
{
};

// The name is checked alike for each row, while the description splits in two: a spin edit's
// announced text may be longer than its stored one, and its line edit and arrow buttons are
// checked along with it.
TEST_P(AccessibleControl, HasItsNameAndDescription)
{
    const ControlCase &c = GetParam();
    auto *control = form->findChild<QWidget *>(c.object);
    // Fatal, since the lines below dereference the control.
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(accessibleText(control, QAccessible::Name), c.name);
    // This reads the widget's property, not the interface, so it stays equal to the row even where
    // the announced description carries a note.
    EXPECT_EQ(control->accessibleDescription().toStdString(), c.description);

    auto *spin = qobject_cast<TSpinEdit *>(control);
    if (!spin) {
        EXPECT_EQ(accessibleText(control, QAccessible::Description), c.description);
    } else {
        // What the tooltip says of the value follows the description: the spin edit
        // takes the focus and is announced with it.
        const std::string note =
            spin->toolTip().isEmpty() ? "" : (u' ' + spin->toolTip()).toStdString();
        // For s1 at its start the tooltip is "The direction is zero: the camera keeps its last
        // orientation.", so the announced text is the row's description, one space and that
        // sentence. With an empty tooltip nothing is added, not even the space.
        EXPECT_EQ(accessibleText(spin, QAccessible::Description), c.description + note);
        // Its line edit, should a screen reader meet it, reads the same.
        EXPECT_EQ(accessibleText(spin->lineEdit(), QAccessible::Name), c.name);
        EXPECT_EQ(accessibleText(spin->lineEdit(), QAccessible::Description), c.description + note);
        // Nothing has been typed yet, so each spin edit is expected to stand at 0.
        EXPECT_EQ(accessibleText(spin->lineEdit(), QAccessible::Value), "0");
        // The arrow buttons' words are the same in each spin edit; they do not name the control
        // they belong to.
        EXPECT_EQ(accessibleText(spin->upButton(), QAccessible::Name), "Step up");
        EXPECT_EQ(accessibleText(spin->upButton(), QAccessible::Description),
                  "Raises the value by one step.");
        EXPECT_EQ(accessibleText(spin->downButton(), QAccessible::Name), "Step down");
        EXPECT_EQ(accessibleText(spin->downButton(), QAccessible::Description),
                  "Lowers the value by one step.");
    }
}

INSTANTIATE_TEST_SUITE_P(Controls, AccessibleControl, ::testing::ValuesIn(kControls),
                         [](const auto &row) { return std::string(row.param.object); });

// Walks the form's whole widget tree instead of the table, so a control added later without
// accessible words fails here even if nobody gives it a row in kControls.
TEST_F(ExplainingWindow, EveryControlOfTheWindowHasAnAccessibleNameAndDescription)
{
    // findChildren() searches recursively by default, which brings in the widgets nested inside
    // other controls too.
    for (QWidget *widget : form->findChildren<QWidget *>()) {
        // A notification is no control: it has words only once it has said them.
        if (QAccessible::queryAccessibleInterface(widget)->role() == QAccessible::Notification)
            continue;
        // Names the widget in a failure message. A nested widget may have no object name, and is
        // then told by class and parent: an unnamed QLineEdit inside s1 would read "QLineEdit in
        // s1".
        const std::string which = widget->objectName().isEmpty()
                                      ? std::string(widget->metaObject()->className()) + " in " +
                                            widget->parentWidget()->objectName().toStdString()
                                      : widget->objectName().toStdString();
        EXPECT_NE(accessibleText(widget, QAccessible::Name), "") << which;
        EXPECT_NE(accessibleText(widget, QAccessible::Description), "") << which;
    }
    // The form is not among its own children, so its description needs a check of its own.
    EXPECT_EQ(accessibleText(form.get(), QAccessible::Description),
              "A 3D view of a lit box, with the controls that place and aim its camera.");
}

TEST_F(ExplainingWindow, TheFocusedControlIsAnnouncedByItsName)
{
    show();
    // Until the window is active the application has no focus widget, and the loop below would
    // pass a null pointer on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    std::vector<std::string> announced;
    // Ten stops: the button and nine spin edits. The name is taken before Tab is pressed, so the
    // first entry is the control that has the focus at the start, and where the tenth Tab leads is
    // not recorded.
    for (int i = 0; i < 10; ++i) {
        announced.push_back(accessibleText(QApplication::focusWidget(), QAccessible::Name));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(announced, (std::vector<std::string>{
                             "Render + Flip",
                             "Camera direction x",
                             "Camera direction y",
                             "Camera direction z",
                             "Camera up vector x",
                             "Camera up vector y",
                             "Camera up vector z",
                             "Camera position x",
                             "Camera position y",
                             "Camera position z",
                         }));
}

TEST_F(ExplainingWindow, TheFocusedOrientationControlAlsoSaysWhyTheCameraDoesNotTurn)
{
    show();
    const std::string described = "The x part of the direction the camera looks in.";
    EXPECT_EQ(accessibleText(form->s1, QAccessible::Description),
              described + " The direction is zero: the camera keeps its last orientation.");
    // The direction becomes (0, 0, 10) and the up vector (0, 10, 0). Neither is zero and they are
    // not parallel, so they define an orientation and the note has no more reason to appear once
    // UpdateCamera() has run.
    form->s3->setText("10");
    form->s5->setText("10");
    form->UpdateCamera();
    EXPECT_EQ(accessibleText(form->s1, QAccessible::Description), described);
    EXPECT_EQ(form->s1->accessibleDescription().toStdString(), described)
        << "the control's own description stays as it is";
}

// Once it takes keys the view names them after what the camera sees; F6 takes the keys
// to it and back.
TEST_F(ExplainingWindow, F6GivesTheViewTheKeysWhichItNamesAndBack)
{
    show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // The starting point matters: the last F6 below is expected to give the focus back to this
    // same button.
    ASSERT_EQ(QApplication::focusWidget(), form->Button1);
    QTest::keyClick(form->Button1, Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), form->dxdraw);
    EXPECT_EQ(accessibleText(form->dxdraw, QAccessible::Description),
              "What the camera sees. Nothing has been drawn yet. Keys: the arrows turn the camera "
              "around the box, Shift and the arrows move it, plus and minus bring it nearer and "
              "farther, Home puts it back where it started, the menu key opens its menu, Control C "
              "copies the picture, Control V pastes a camera line, F6 goes back to the controls.");
    // The role tells a screen reader that this is a drawing surface and not a button or a text
    // field.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form->dxdraw)->role(), QAccessible::Canvas);
    QTest::keyClick(form->dxdraw, Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), form->Button1);

    // Tab keeps the stored order, which passes the view by.
    form->sz->setFocus(Qt::TabFocusReason);
    // sz is the last stop of the Tab order, so the focus wraps round to the button instead of
    // landing on the view.
    QTest::keyClick(form->sz, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->Button1);
}

} // namespace
