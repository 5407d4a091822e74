// The view's commands through the window system, as a user reaches them: its menu on a
// still right click or its keys, Ctrl+S through the toolkit's file dialog, Ctrl+C and
// Ctrl+V on the focused view, F1's list of keys. A pasted camera line writes the spin edits
// as a gesture does; anything else is refused with the beep. What needs the view is
// unavailable before it is set up and after it failed, and says why.

#include "RecordingWindow.h"

#include <CameraLine.h>
#include <camera/CameraValues.h>
#include <CaseName.h>
#include <ErrorBoxCloser.h>
#include <KeysAndMouse.h>
#include <KeysWindow.h>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QRegularExpression>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <ViewHand.h>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <toolkit/TApplication.h>
#include <toolkit/TPopupMenu.h>
#include <toolkit/TSpinEdit.h>
#include <vector>

// Texts as text in a failure's message.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using ::PrintTo;
using rows::PrintTo;

// The camera at the origin, looking along +z with +y up. Tests start from it so that a changed
// value stands out against the zeros and tens.
const CameraValues kAhead{{0, 0, 0}, {0, 0, 10}, {0, 10, 0}};
// These texts must equal the menu's own exactly, ellipsis included, since entry() finds an action
// by its whole text.
const char *const kNeedTheView[] = {"Save picture…", "Copy picture", "Paste camera",
                                    "Reset camera"};

// Answers the next file dialog from inside its own event loop, as a user would: notes
// where it opened and at what name, then chooses a file (by its path) or cancels (none).
class FileDialogHand
{
public:
    // The choice is fixed before the dialog exists, because the call that opens the dialog does
    // not return until it is closed. The hand therefore has to be made before the key that opens
    // the dialog is sent, and has to outlive it.
    explicit FileDialogHand(std::optional<QString> choice) : m_choice(std::move(choice))
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
        // Polling works because the dialog's nested event loop still runs timers, while the test's
        // own code stands still inside the call that opened it.
        m_poll.start(10);
    }

    // Stays 0 when no dialog came up, which is how a test shows that a key did nothing.
    int dialogs = 0;
    QString folder;
    QString name;

private:
    void poll()
    {
        // The result is null while no modal widget is up or when it is some other kind of dialog,
        // and the timer then simply tries again.
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped before the dialog is answered, so one hand answers one dialog: a tick that came
        // while it was closing would count and answer it again.
        m_poll.stop();
        ++dialogs;
        // Folder and name are read before anything is typed, as the path written below replaces
        // the offered name.
        folder = dialog->directory().absolutePath();
        // With nothing selected, value(0) gives an empty string instead of reading past the list's
        // end, and the name comes out empty.
        name = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        if (!m_choice) {
            dialog->reject();
            return;
        }
        // Written over the name it offers and taken with Enter, as a user does.
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // The dialog is still rejected on this failure, otherwise its event loop would go on and
        // the test would hang instead of failing.
        if (!edit) {
            ADD_FAILURE() << "the file dialog has no name to write";
            dialog->reject();
            return;
        }
        edit->setText(*m_choice);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    std::optional<QString> m_choice;
    QTimer m_poll;
};

// Adds counters to the recording window: beeps, OnChange signals by spin edit, and a position in
// the driver's log. A test brings the window to a known state, calls mark(), acts, and then reads
// what has been counted since.
class ViewCommands : public RecordingWindow
{
protected:
    void SetUp() override
    {
        RecordingWindow::SetUp();
        // The beep is replaced by a counter, so a refusal can be checked as a number and the test
        // makes no sound.
        form->setBeep([this] { ++beeps; });
        // Counts are kept by object name, so an expected map can say "sx" or "s6". A spin edit
        // that never signals has no entry at all, and an empty map means that nothing changed.
        for (TSpinEdit *spin : spins())
            QObject::connect(spin, &TSpinEdit::OnChange, form.get(),
                             [this, spin] { ++changes[spin->objectName().toStdString()]; });
    }

    // A test may end with the menu still open, and an open popup takes the mouse and keys, so it
    // is hidden before the form goes.
    void TearDown() override { form->viewMenu()->hide(); }

    // The order is position, direction, up, each as x, y, z. showAt() pairs this list with its
    // values by index, so both orders must change together.
    std::vector<TSpinEdit *> spins() const
    {
        return {form->sx, form->sy, form->sz, form->s1, form->s2,
                form->s3, form->s4, form->s5, form->s6};
    }

    // Shown, initialised, the camera as values says, and nothing counted yet.
    void showAt(const CameraValues &values)
    {
        show();
        const int all[] = {values.position.x,  values.position.y,  values.position.z,
                           values.direction.x, values.direction.y, values.direction.z,
                           values.up.x,        values.up.y,        values.up.z};
        // All nine texts are written first and the camera is updated once after them. The mark
        // comes last, so neither these writes nor the driver calls they cause are counted as the
        // test's own.
        for (size_t i = 0; i < 9; ++i)
            spins()[i]->setText(QString::number(all[i]));
        form->UpdateCamera();
        mark();
    }

    void mark()
    {
        // The number of calls so far becomes the start index that callsSince() applies to the
        // log's texts, which relies on the log giving one text for each call.
        m_mark = log->calls().size();
        changes.clear();
        beeps = 0;
    }

    // Read from the spin edits and not from the camera frame, so it says what the user sees. The
    // camera's side is checked through the log.
    CameraValues shown() const
    {
        return {{form->sx->Value(), form->sy->Value(), form->sz->Value()},
                {form->s1->Value(), form->s2->Value(), form->s3->Value()},
                {form->s4->Value(), form->s5->Value(), form->s6->Value()}};
    }

    std::vector<std::string> callsSinceMark() const { return callsSince(m_mark); }

    // Counts the calls whose text contains what, each call once however often it matches. Ending
    // the search text with "(" as in ".SetPosition(" keeps a longer method name from matching.
    long callsOf(const std::string &what) const
    {
        long count = 0;
        for (const std::string &call : callsSinceMark())
            count += call.find(what) != std::string::npos;
        return count;
    }

    void send(const std::vector<HandInput> &inputs) { ViewHand(form->dxdraw).send(inputs); }

    // The view takes the keys on a click, as a user gives them to it.
    void focusTheView()
    {
        // The point lies inside the 529 by 377 view, near its bottom right corner. Press and
        // release are at the same place, so the click gives focus without moving the camera.
        send({press({500, 350}), release({500, 350})});
        ASSERT_EQ(QApplication::focusWidget(), form->dxdraw);
    }

    // A text that is not in the menu fails the test but still returns the first action, so that a
    // caller which uses the result at once has something to work on. The result is null only if
    // the menu is empty.
    QAction *entry(const char *text) const
    {
        for (QAction *action : form->viewMenu()->actions())
            if (action->text() == QString::fromUtf8(text))
                return action;
        ADD_FAILURE() << "no entry " << text;
        return form->viewMenu()->actions().value(0);
    }

    std::map<std::string, int> changes;
    int beeps = 0;
    size_t m_mark = 0;
};

// ---- the menu -------------------------------------------------------------

TEST_F(ViewCommands, TheMenuOffersEachCommandWithItsKey)
{
    // Separators are recorded as "-" with no key, so the comparison covers the grouping and order
    // of the entries as well as their texts.
    std::vector<std::pair<std::string, std::string>> offered;
    for (QAction *action : form->viewMenu()->actions())
        if (action->isSeparator())
            offered.emplace_back("-", "");
        else
            offered.emplace_back(
                action->text().toStdString(),
                action->shortcut().toString(QKeySequence::PortableText).toStdString());
    EXPECT_EQ(offered, (std::vector<std::pair<std::string, std::string>>{
                           {"Save picture…", "Ctrl+S"},
                           {"Copy picture", "Ctrl+C"},
                           {"-", ""},
                           {"Copy camera", ""},
                           {"Paste camera", "Ctrl+V"},
                           {"Reset camera", "Home"},
                           {"-", ""},
                           {"Keys and mouse…", "F1"},
                       }));
}

// The two halves differ only in the movement between press and release: 30 pixels right and 20
// down in the first, none in the second.
TEST_F(ViewCommands, AStillRightClickOpensTheMenuWhereItWasLetGoAndARightDragDoesNot)
{
    showAt(kAhead);
    TPopupMenu *menu = form->viewMenu();
    send({press({200, 150}, Qt::RightButton), moveTo({230, 170}),
          release({230, 170}, Qt::RightButton)});
    EXPECT_FALSE(menu->isVisible()) << "a right drag moves the camera";
    EXPECT_NE(shown(), kAhead);

    // Forgets the changes the drag made, so that the empty map below speaks for the still click
    // alone.
    mark();
    send({press({200, 150}, Qt::RightButton), release({200, 150}, Qt::RightButton)});
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->pos(), form->dxdraw->mapToGlobal(QPoint(200, 150)));
    // Opened by the mouse, the menu has no current entry. Opened by a key it has its first, as the
    // next test checks.
    EXPECT_EQ(menu->activeAction(), nullptr);
    EXPECT_TRUE(changes.empty()) << "a still click moves nothing";
}

TEST_F(ViewCommands, TheMenuKeyAndShiftF10OpenItWithItsFirstEntryCurrent)
{
    showAt(kAhead);
    for (const HandInput &asking : {key(Qt::Key_Menu), key(Qt::Key_F10, Qt::ShiftModifier)}) {
        // Done in each round, since the menu of the round before has been open in between and the
        // view must have the keys again.
        focusTheView();
        send({asking});
        ASSERT_TRUE(form->viewMenu()->isVisible()) << asking.amount;
        EXPECT_EQ(form->viewMenu()->activeAction(), entry("Save picture…"));
        // Hidden so that the second round's visible menu can only come from the second key.
        form->viewMenu()->hide();
    }
}

// ---- what needs the view --------------------------------------------------

TEST_F(ViewCommands, BeforeTheSetUpWhatNeedsTheViewIsUnavailableAndSaysWhy)
{
    // SetUp() makes the form without showing it, so the view has not been initialised at this
    // point.
    for (const char *text : kNeedTheView) {
        EXPECT_FALSE(entry(text)->isEnabled()) << text;
        EXPECT_EQ(TPopupMenu::unavailableReason(entry(text)), "The 3D view is not set up yet.");
    }
    // Copying the camera takes only the values in the spin edits, and the list of keys takes
    // nothing from the view, so both work without it.
    EXPECT_TRUE(entry("Copy camera")->isEnabled());
    EXPECT_TRUE(entry("Keys and mouse…")->isEnabled());
    // Its menu opens all the same, and a screen reader hears why.
    form->show();
    // The test must not wait for the window before this. Set-up happens once events are processed,
    // and the checks up to the qWaitFor below need the view as it is before that.
    form->dxdraw->setFocus();
    send({key(Qt::Key_Menu)});
    ASSERT_TRUE(form->viewMenu()->isVisible());
    // Child 0 is the menu's first entry, "Save picture…", which is one of those that need the
    // view.
    QAccessibleInterface *save = QAccessible::queryAccessibleInterface(form->viewMenu())->child(0);
    EXPECT_EQ(save->text(QAccessible::Description), "The 3D view is not set up yet.");
    EXPECT_TRUE(save->state().disabled);

    ASSERT_TRUE(QTest::qWaitFor([&] { return form->dxdraw->Initialized(); }));
    for (const char *text : kNeedTheView) {
        EXPECT_TRUE(entry(text)->isEnabled()) << text;
        EXPECT_EQ(TPopupMenu::unavailableReason(entry(text)), "") << text;
    }
}

TEST_F(ViewCommands, AfterAFailureWhatNeedsTheViewIsUnavailableAndItsKeysDoNothing)
{
    // Set before Initialize(), which then throws and leaves its message as the reason the entries
    // give.
    m_driver->setLibraryMissing(true);
    EXPECT_THROW(form->dxdraw->Initialize(), std::exception);
    for (const char *text : kNeedTheView) {
        EXPECT_FALSE(entry(text)->isEnabled()) << text;
        EXPECT_EQ(TPopupMenu::unavailableReason(entry(text)),
                  "The 3D view could not be set up: librecording.so not loaded.")
            << text;
    }
    form->show();
    QApplication::setActiveWindow(form.get());
    // If Ctrl+S did open a dialog, this hand would count and cancel it, so the test would fail on
    // the count instead of waiting for ever.
    FileDialogHand hand(std::nullopt);
    form->dxdraw->setFocus();
    QClipboard *clipboard = QGuiApplication::clipboard();
    // A valid line serves two checks: Ctrl+V has something it could paste, and a picture copied by
    // Ctrl+C would replace it.
    clipboard->setText(cameraLine(kAhead));
    send({key(Qt::Key_S, Qt::ControlModifier), key(Qt::Key_C, Qt::ControlModifier),
          key(Qt::Key_V, Qt::ControlModifier), key(Qt::Key_Home)});
    EXPECT_EQ(hand.dialogs, 0) << "Ctrl+S opened the file dialog";
    EXPECT_EQ(clipboard->text(), cameraLine(kAhead)) << "Ctrl+C copied something";
    // Nothing has written the spin edits in this test, so they still show nine zeros.
    EXPECT_EQ(shown(), CameraValues{}) << "Ctrl+V or Home changed the spin edits";
}

// ---- the camera as a line -------------------------------------------------

TEST_F(ViewCommands, CopyCameraPutsTheNineValuesOnTheClipboardAsOneLine)
{
    showAt({{25, -70, 3}, {0, 0, 10}, {0, 10, 0}});
    entry("Copy camera")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "camera position 25 -70 3 direction 0 0 10 up 0 10 0");
    // Copying reads the spin edits only and makes no driver call.
    EXPECT_TRUE(callsSinceMark().empty());
}

TEST_F(ViewCommands, PastingALineWritesTheSpinEditsAsAGestureDoesAndDrawsOnce)
{
    showAt(kAhead);
    // Four of the nine differ from what the spin edits show.
    const CameraValues pasted{{25, -70, 0}, {0, 3, 10}, {0, 10, -4}};
    // The newline at the end must be tolerated, since a line copied from a text editor often
    // brings one. Other text after the values is refused, as RefusedPaste checks.
    QGuiApplication::clipboard()->setText(cameraLine(pasted) + u'\n');
    focusTheView();
    // Marked after the click that gives focus, so only the paste is counted.
    mark();
    send({key(Qt::Key_V, Qt::ControlModifier)});
    EXPECT_EQ(shown(), pasted);
    // From kAhead, sx goes from 0 to 25, sy from 0 to -70, s2 from 0 to 3 and s6 from 0 to -4. The
    // five values that stay the same must not signal.
    EXPECT_EQ(changes, (std::map<std::string, int>{{"sx", 1}, {"sy", 1}, {"s2", 1}, {"s6", 1}}));
    // Four edits change, yet the camera is placed, turned and drawn once. An update for each edit
    // would show up here as larger counts.
    EXPECT_EQ(callsOf(camera() + ".SetPosition("), 1);
    EXPECT_EQ(callsOf(camera() + ".SetOrientation("), 1);
    EXPECT_EQ(callsOf("device1.Update()"), 1);
    EXPECT_EQ(beeps, 0);
}

// One clipboard content that is not a camera line. The name becomes part of the test's name, so it
// may hold only letters and digits.
struct BadClipboardCase
{
    const char *name;
    std::function<void(QClipboard &)> fill;
};

class RefusedPaste : public ViewCommands, public ::testing::WithParamInterface<BadClipboardCase>
{
};

TEST_P(RefusedPaste, BeepsAndChangesNothing)
{
    showAt(kAhead);
    GetParam().fill(*QGuiApplication::clipboard());
    focusTheView();
    mark();
    send({key(Qt::Key_V, Qt::ControlModifier)});
    // The beep and the absence of any change are checked together: a refusal must be heard and
    // must leave neither the edits nor the picture altered.
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(shown(), kAhead);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(callsSinceMark().empty());
    // The menu's entry refuses it the same way.
    entry("Paste camera")->trigger();
    // The count goes on from the first refusal, as there is no mark in between, so 2 means one
    // more beep.
    EXPECT_EQ(beeps, 2);
    EXPECT_TRUE(changes.empty());
}

// The rows range from no text at all to lines that are nearly right: nine numbers without the
// words, a tenth number at the end, and a value too large to hold.
const BadClipboardCase kBadClipboards[] = {
    {"Empty", [](QClipboard &c) { c.clear(); }},
    {"PlainWords", [](QClipboard &c) { c.setText(QStringLiteral("the camera, please")); }},
    {"NineBareNumbers", [](QClipboard &c) { c.setText(QStringLiteral("20 70 0 0 0 10 0 10 0")); }},
    {"ALineWithSomethingAfter",
     [](QClipboard &c) { c.setText(cameraLine(kAhead) + QStringLiteral(" 5")); }},
    {"ANumberPastTheRange",
     [](QClipboard &c) {
         // 2147483648 is one more than the largest 32-bit int, so the line has the right form and
         // only the range check can refuse it.
         c.setText(QStringLiteral("camera position 2147483648 0 0 direction 0 0 10 up 0 10 0"));
     }},
    {"APicture", [](QClipboard &c) { c.setImage(QImage(4, 4, QImage::Format_RGB32)); }},
};

INSTANTIATE_TEST_SUITE_P(Clipboards, RefusedPaste, ::testing::ValuesIn(kBadClipboards), CaseName());

TEST_F(ViewCommands, ResetPutsBackTheCameraTheSetUpLeftAsHomeDoes)
{
    showAt(kAhead);
    focusTheView();
    // Two keys move the camera first, and the mark after them leaves the reset's own drawing as
    // the one update counted.
    send({key(Qt::Key_Left), key(Qt::Key_Up)});
    mark();
    entry("Reset camera")->trigger();
    // These are the values from the view's set-up, not kAhead, which showAt() wrote over them.
    // Reset therefore goes back past whatever the edits were given later.
    EXPECT_EQ(shown(), (CameraValues{{20, 70, 0}, {0, 0, 1000}, {0, 10, 0}}));
    EXPECT_EQ(callsOf("device1.Update()"), 1);
}

// ---- the picture ----------------------------------------------------------

TEST_F(ViewCommands, CtrlCOnTheViewCopiesItsPictureAndInASpinEditItsText)
{
    showAt(kAhead);
    focusTheView();
    send({key(Qt::Key_C, Qt::ControlModifier)});
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), QSize(529, 377));
    // QImage's comparison takes the format into account and the clipboard may hand back another
    // one, so the copy is converted before it is compared.
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), form->dxdraw->picture());
    // (264, 188) is the middle pixel of 529 by 377. Checking its colour rules out two blank
    // pictures that merely equal each other.
    EXPECT_EQ(copied.pixel(264, 188), recording::kPictureColor);

    // With the focus in a spin edit the same key must copy its selected text. s3 shows the
    // direction's z, which is 10 in kAhead.
    form->s3->lineEdit()->setFocus();
    form->s3->lineEdit()->selectAll();
    QTest::keyClick(form->s3->lineEdit(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "10");
}

// Where the user's pictures folder is (XDG_CONFIG_HOME/user-dirs.dirs), for one test.
class PicturesFolder
{
public:
    // Points XDG_CONFIG_HOME at a temporary folder holding a user-dirs.dirs of its own. The
    // setting belongs to the whole process, so the object must live until the dialog has been
    // opened and must restore the old value afterwards.
    explicit PicturesFolder(const QString &folder)
        : m_oldConfig(qgetenv("XDG_CONFIG_HOME")),
          m_hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        QFile dirs(m_config.filePath(QStringLiteral("user-dirs.dirs")));
        EXPECT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_PICTURES_DIR=\"" + folder.toUtf8() + "\"\n");
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    }
    ~PicturesFolder()
    {
        // An unset variable and an empty one both read as an empty value, so the flag decides
        // whether to put the old value back or remove the variable. This runs before m_config
        // deletes its folder.
        if (m_hadConfig)
            qputenv("XDG_CONFIG_HOME", m_oldConfig);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

private:
    QTemporaryDir m_config;
    QByteArray m_oldConfig;
    bool m_hadConfig;
};

class SavePicture : public ViewCommands
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because it makes the form. A failed assertion in SetUp()
        // keeps the test's body from running without a folder.
        ViewCommands::SetUp();
        ASSERT_TRUE(m_dir.isValid());
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Ctrl+S, the dialog answered with choice.
    FileDialogHand *save(std::optional<QString> choice)
    {
        // The new hand replaces the one before it in the same storage, so the result of an earlier
        // save() must not be used for that earlier dialog any more. It has to be waiting before
        // Ctrl+S is sent.
        m_hand.emplace(std::move(choice));
        // Active again once an earlier dialog closed, as a window manager makes it.
        QApplication::setActiveWindow(form.get());
        send({key(Qt::Key_S, Qt::ControlModifier)});
        return &*m_hand;
    }

    QTemporaryDir m_dir;
    std::optional<FileDialogHand> m_hand;
};

TEST_F(SavePicture, OpensInThePicturesFolderAtANameOfTheDateAndWritesThePicture)
{
    // The folder has to exist: when the configured one does not, the dialog opens at home, as the
    // next test shows.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("Pictures"));
    const PicturesFolder pictures(path("Pictures"));
    showAt(kAhead);
    form->sx->lineEdit()->setFocus(); // anywhere in the window
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("kept"));
    const FileDialogHand *hand = save(path("kept/view.png"));
    EXPECT_EQ(hand->dialogs, 1);
    EXPECT_EQ(hand->folder, path("Pictures"));
    // The name must match from end to end: "boxviewer-", a date of four, two and two digits, six
    // digits more, and ".png". Only the form is checked, as the time of the run is not known
    // beforehand.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("\\Aboxviewer-\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.png\\z"))
            .match(hand->name)
            .hasMatch())
        << hand->name.toStdString();
    // Read back from the file, so the check covers what was written and not just that a file
    // exists.
    const QImage written(path("kept/view.png"));
    EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), form->dxdraw->picture());
    EXPECT_EQ(written.size(), QSize(529, 377));

    // The next save starts where this one went; a name without its suffix gets ".png".
    hand = save(path("kept/again"));
    // The folder used last now wins over the pictures folder, which is still configured.
    EXPECT_EQ(hand->folder, path("kept"));
    EXPECT_TRUE(QFileInfo(path("kept/again.png")).isFile());
    EXPECT_EQ(beeps, 0);
}

TEST_F(SavePicture, WithoutAPicturesFolderTheDialogOpensAtHomeAndCancellingWritesNothing)
{
    // Nothing creates this folder, so the configuration names one that is missing.
    const PicturesFolder pictures(path("no such folder"));
    showAt(kAhead);
    const FileDialogHand *hand = save(std::nullopt);
    EXPECT_EQ(hand->dialogs, 1);
    EXPECT_EQ(hand->folder, QDir::homePath());
    // The configuration lives in a temporary folder of its own, so m_dir stays empty unless the
    // cancelled save wrote something.
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
}

TEST_F(SavePicture, AFailureToWriteIsToldInABoxWithItsCause)
{
    showAt(kAhead);
    // Made before the save, so that it is already there when the error box comes up during it.
    const ErrorBoxCloser closer;
    // The folder "gone" is never created, so opening the file fails with the system's "No such
    // file or directory".
    save(path("gone/view.png"));
    ASSERT_TRUE(closer.shown());
    EXPECT_EQ(closer.shown()->text, "The picture could not be saved as " + path("gone/view.png") +
                                        ": No such file or directory.");
    EXPECT_EQ(closer.shown()->title, TApplication::currentTitle());
    EXPECT_EQ(closer.shown()->icon, QMessageBox::Warning);
    // As plain text, a path with characters such as "<" or "&" is shown as it is and not read as
    // markup.
    EXPECT_EQ(closer.shown()->format, Qt::PlainText);
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
}

// ---- the keys -------------------------------------------------------------

TEST_F(ViewCommands, F1ShowsEveryKeyInAListAndEscapeClosesIt)
{
    showAt(kAhead);
    send({key(Qt::Key_F1)});
    auto *keys = form->findChild<KeysWindow *>();
    ASSERT_NE(keys, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(keys));
    EXPECT_EQ(keys->windowTitle(), "Keys and mouse");
    // Not modal, so the key's handling returns at once and the user can keep the list open while
    // working in the view.
    EXPECT_FALSE(keys->isModal());

    // Every row, as Ctrl+A and Ctrl+C copy them, in the list's order.
    QTreeWidget *list = keys->list();
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    QString expected;
    for (const KeyPlace &place : keysAndMouse()) {
        // A group's title stands alone on its line, and each row below it is the keys, a tab and
        // what they do, for example "Left drag", a tab, "Turn the camera around the box".
        expected += QString::fromUtf8(place.where) + u'\n';
        for (const KeyUse &use : place.uses)
            expected += QString::fromUtf8(use.keys) + u'\t' + QString::fromUtf8(use.does) + u'\n';
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);

    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(keys->isVisible());
    entry("Keys and mouse…")->trigger();
    EXPECT_TRUE(keys->isVisible());
    // Escape only hides the window and the entry shows the same one again. findChildren counts
    // hidden windows too, so a second one made on reopening would be found.
    EXPECT_EQ(form->findChildren<KeysWindow *>().size(), 1);
}

TEST_F(ViewCommands, TheListIsATreeAScreenReaderReadsRowByRow)
{
    showAt(kAhead);
    form->showKeys();
    auto *keys = form->findChild<KeysWindow *>();
    QAccessibleInterface *tree = QAccessible::queryAccessibleInterface(keys->list());
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->text(QAccessible::Name), "Keys and mouse");
    ASSERT_NE(tree->tableInterface(), nullptr);
    QAccessibleTableInterface *table = tree->tableInterface();
    // The first group's title, then its first row: its key and what it does.
    EXPECT_EQ(table->cellAt(0, 0)->text(QAccessible::Name), "In the 3D view");
    // Row 1 follows directly on the group's title in row 0, so the table counts the tree's open
    // rows in one sequence and not from zero within each group.
    EXPECT_EQ(table->cellAt(1, 0)->text(QAccessible::Name), "Left drag");
    EXPECT_EQ(table->cellAt(1, 1)->text(QAccessible::Name), "Turn the camera around the box");
    EXPECT_EQ(keys->focusWidget(), keys->list()) << "the list has the keys";
}

// Each key the window binds is one a row lists: every key of a command, and for a key of
// the desktop's (the form's Close and Quit), one of the keys the platform gives it (Qt's
// offscreen platform gives Close Ctrl+F4 beside the Linux desktops' Ctrl+W).
TEST_F(ViewCommands, EveryKeyTheWindowBindsIsInTheList)
{
    showAt(kAhead);
    // The list becomes a child of the form, so the searches below, which go through all
    // descendants, take in the keys bound within it too.
    form->showKeys();
    std::set<std::string> listed;
    for (const KeyPlace &place : keysAndMouse())
        for (const KeyUse &use : place.uses)
            for (const QString &one : QString::fromUtf8(use.keys).split(QStringLiteral(", ")))
                listed.insert(one.toStdString());
    // Keys are compared as portable text, which is the same on every platform and in every
    // language, so it can match the list's fixed wording.
    const auto isListed = [&](const QKeySequence &key) {
        return listed.count(key.toString(QKeySequence::PortableText).toStdString()) > 0;
    };
    const auto named = [](const QList<QKeySequence> &keys) {
        QStringList names;
        for (const QKeySequence &key : keys)
            names << key.toString();
        return names.join(QStringLiteral(", ")).toStdString();
    };
    int bound = 0;
    // An action must have each of its keys listed, while for a shortcut below one listed key is
    // enough.
    for (const QAction *action : form->findChildren<QAction *>())
        for (const QKeySequence &key : action->shortcuts()) {
            ++bound;
            EXPECT_TRUE(isListed(key)) << named({key}) << " is not in the list";
        }
    for (const QShortcut *shortcut : form->findChildren<QShortcut *>()) {
        const QList<QKeySequence> keys = shortcut->keys();
        // A shortcut without keys binds nothing and is not counted. One with several keys counts
        // once.
        bound += keys.isEmpty() ? 0 : 1;
        // The empty case is tested first because any_of is false for an empty range and would
        // report a missing key.
        EXPECT_TRUE(keys.isEmpty() || std::any_of(keys.begin(), keys.end(), isListed))
            << "none of " << named(keys) << " is in the list";
    }
    // Guards against a pass with nothing found, since both loops accept an empty search. The menu
    // alone gives five: Ctrl+S, Ctrl+C, Ctrl+V, Home and F1.
    EXPECT_GE(bound, 6) << "the commands' keys and the form's";
}

} // namespace
