// The view's commands in the real program on an X server, reached as a user reaches them
// (XTest) and judged from outside: the picture Ctrl+S writes through the file dialog and
// the one Ctrl+C puts on the clipboard, read by this second client, are the screen's own
// pixels of the view; a camera line copied from the view's menu and pasted back gives the
// first picture again, a bad one rings the bell and changes nothing; the menu opens on a
// still right click and not after a right drag; F1's window lists every key.

#include "ChildProgram.h"
#include "ViewerLayout.h"
#include "XSession.h"

#include <CaseName.h>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <array>
#include <gtest/gtest.h>

namespace {

using rows::PrintTo;

using namespace std::chrono_literals;
using namespace viewer;

class CommandsE2E : public ::testing::Test
{
protected:
    // The desktop's scale (QT_SCALE_FACTOR): the window's points in the screen's pixels.
    virtual int scale() const { return 1; }

    void SetUp() override
    {
        m_x = XSession::open();
        ASSERT_TRUE(m_x) << "no X server with XTest at $DISPLAY";
        ASSERT_TRUE(m_home.isValid());
        ASSERT_TRUE(QDir(m_home.path()).mkdir(QStringLiteral("Pictures")));
        ChildProgramOptions options;
        // A home of the test's own, whose pictures folder is the default one; and Qt's own
        // file dialog, whatever desktop the test runs on.
        options.environment.insert(QStringLiteral("HOME"), m_home.path());
        for (const char *desktop : {"XDG_CONFIG_HOME", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                                    "QT_QPA_PLATFORMTHEME", "KDE_FULL_SESSION"})
            options.environment.remove(QString::fromLatin1(desktop));
        if (scale() != 1)
            options.environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale()));
        m_program = std::make_unique<ChildProgram>(BOXVIEWER_EXECUTABLE, QStringList(), options);
        ASSERT_TRUE(m_program->started());
        const auto window = m_x->findWindow("Form1", 20s, m_program->pid());
        ASSERT_TRUE(window) << "the main window did not appear";
        m_window = *window;
        m_origin = m_x->clientOrigin(m_window);
        ASSERT_TRUE(XSession::waitFor([&] { return shownInitialised(*m_x, m_origin); }, 20s))
            << "the view never turned black";
        // The keys go to it, as a window manager gives them to a new window: the window's
        // own keys (F1, Ctrl+S) act only in the active window.
        m_x->focusWindow(m_window);
    }

    QPoint onScreen(QPoint client) const { return m_origin + client * scale(); }
    QPoint inView(QPoint view) const { return onScreen(kView + view); }

    QImage view() { return m_x->grab(inView({0, 0}), kViewSize * scale()); }

    QImage saved(const QImage &image, const QString &artifact)
    {
        QDir().mkpath(BOXVIEWER_ARTIFACTS);
        image.save(QStringLiteral(BOXVIEWER_ARTIFACTS "/commands-%1.png").arg(artifact));
        return image;
    }

    // The view once it shows what done asks for; the last seen when it never did.
    QImage viewWhen(const std::function<bool(const QImage &)> &done, const QString &artifact)
    {
        QImage seen;
        XSession::waitFor(
            [&] {
                seen = view();
                return done(seen);
            },
            10s);
        return saved(seen, artifact);
    }

    QImage viewOtherThan(const QImage &before, const QString &artifact)
    {
        return viewWhen([&](const QImage &v) { return v != before; }, artifact);
    }

    // Clicks into a spin edit, clears it and types the text.
    void enter(QPoint spin, const QString &text)
    {
        m_x->click(onScreen(spin));
        m_x->pressKey("End");
        for (int i = 0; i < 12; ++i)
            m_x->pressKey("BackSpace");
        m_x->typeText(text);
    }

    // What a spin edit holds, copied as a user copies it.
    QString copied(QPoint spin)
    {
        m_x->takeClipboard();
        m_x->click(onScreen(spin));
        m_x->pressKey("a", true);
        m_x->pressKey("c", true);
        return m_x->clipboardText(5s).value_or(QStringLiteral("(nothing copied)"));
    }

    // The camera at (1.5, 0, 0) looking along +z, typed: the box's front face ahead, left
    // of the middle, from 171 to 278 across. Each digit draws on the way, the first ones
    // from nearer the middle.
    QImage lookAhead(const QString &artifact)
    {
        enter(kSx, "15");
        enter(kS3, "10");
        enter(kS5, "10");
        return viewWhen(
            [&](const QImage &v) {
                return isGrey(v.pixel(QPoint(176, 188) * scale()), kLitGrey) &&
                       isGrey(v.pixel(QPoint(284, 188) * scale()), 0);
            },
            artifact);
    }

    // The view's menu, mapped, waiting up to timeout for it (none: one look).
    std::optional<unsigned long> menu(std::chrono::milliseconds timeout)
    {
        return m_x->findWindow("3D view", timeout, m_program->pid());
    }

    // Gives the view the keys, with a click that moves nothing.
    void focusTheView() { m_x->click(inView({500, 350})); }

    std::unique_ptr<XSession> m_x;
    QTemporaryDir m_home;
    std::unique_ptr<ChildProgram> m_program;
    unsigned long m_window = 0;
    QPoint m_origin;
};

// ---- the picture ----------------------------------------------------------

class SaveE2E : public CommandsE2E, public ::testing::WithParamInterface<int>
{
protected:
    int scale() const override { return GetParam(); }
};

TEST_P(SaveE2E, CtrlSWritesThePixelsTheScreenShowsOfTheView)
{
    const QImage shown = lookAhead(QStringLiteral("save-%1-shown").arg(scale()));
    m_x->click(onScreen(kS1)); // Ctrl+S is the window's, wherever its focus is
    m_x->pressKey("s", true);
    const auto dialog = m_x->findWindow("Save picture", 20s, m_program->pid());
    ASSERT_TRUE(dialog) << "no file dialog";
    m_x->focusWindow(*dialog);
    const QDir pictures(m_home.filePath(QStringLiteral("Pictures")));
    QString written;
    if (scale() == 1) {
        // The name it offers, in the folder it offers.
        m_x->pressKey("Return");
        ASSERT_TRUE(XSession::waitFor(
            [&] {
                const QStringList found =
                    pictures.entryList({QStringLiteral("boxviewer-*.png")}, QDir::Files);
                written = found.isEmpty() ? QString() : pictures.filePath(found.first());
                return !written.isEmpty();
            },
            20s))
            << "nothing was saved in " << pictures.path().toStdString();
    } else {
        // A name typed over it, without its suffix.
        m_x->pressKey("a", true);
        m_x->typeText(QStringLiteral("scaletwo"));
        m_x->pressKey("Return");
        written = pictures.filePath(QStringLiteral("scaletwo.png"));
        ASSERT_TRUE(XSession::waitFor([&] { return QFileInfo(written).isFile(); }, 20s))
            << written.toStdString() << " was not written";
    }
    // Written whole under its name or not at all: once there, it is the whole picture.
    const QImage file(written);
    saved(file, QStringLiteral("save-%1-file").arg(scale()));
    ASSERT_EQ(file.size(), kViewSize * scale());
    EXPECT_TRUE(file.convertToFormat(QImage::Format_RGB32) == shown)
        << "the file's pixels are not the screen's";
    EXPECT_EQ(pictures.entryList(QDir::Files | QDir::Hidden).size(), 1)
        << "something was left beside it";
}

INSTANTIATE_TEST_SUITE_P(Scales, SaveE2E, ::testing::Values(1, 2),
                         [](const auto &row) { return "Scale" + std::to_string(row.param); });

TEST_F(CommandsE2E, CtrlCOnTheViewPutsItsPixelsOnTheClipboardForAnotherClient)
{
    const QImage shown = lookAhead(QStringLiteral("copy-shown"));
    m_x->takeClipboard();
    focusTheView();
    m_x->pressKey("c", true);
    const QImage copied = m_x->clipboardImage(10s);
    saved(copied, QStringLiteral("copy-clipboard"));
    ASSERT_EQ(copied.size(), kViewSize);
    EXPECT_TRUE(copied.convertToFormat(QImage::Format_RGB32) == shown)
        << "the clipboard's picture is not the screen's";
}

// ---- the camera as a line -------------------------------------------------

TEST_F(CommandsE2E, ACameraCopiedFromTheMenuAndPastedBackGivesTheFirstPictureAgain)
{
    const QImage first = lookAhead(QStringLiteral("line-1-first"));
    m_x->takeClipboard();
    // From the view's menu: its third entry.
    m_x->movePointer(inView({300, 250}));
    m_x->button(3, true);
    m_x->button(3, false);
    ASSERT_TRUE(menu(10s)) << "no menu";
    for (int i = 0; i < 3; ++i)
        m_x->pressKey("Down");
    m_x->pressKey("Return");
    const std::optional<QString> line = m_x->clipboardText(10s);
    EXPECT_EQ(line.value_or("(nothing copied)").toStdString(),
              "camera position 15 0 0 direction 0 0 10 up 0 10 0");

    // Changed by typing, then pasted back on the view.
    enter(kSx, "40");
    viewOtherThan(first, QStringLiteral("line-2-changed"));
    focusTheView();
    m_x->pressKey("v", true);
    const QImage again =
        viewWhen([&](const QImage &v) { return v == first; }, QStringLiteral("line-3-pasted"));
    EXPECT_TRUE(again == first) << "the pasted camera gave another picture";
    EXPECT_EQ(copied(kSx), "15");
}

TEST_F(CommandsE2E, ABadLineRingsTheBellAndChangesNothing)
{
    const QImage before = lookAhead(QStringLiteral("bad-1-before"));
    m_x->listenForBell();
    m_x->offerClipboardText(QStringLiteral("camera position 1 2 direction 0 0 10 up 0 10 0"));
    focusTheView();
    m_x->pressKey("v", true);
    ASSERT_TRUE(m_x->answerClipboard(10s)) << "the program never asked for the text";
    EXPECT_TRUE(m_x->bellRang(10s)) << "refused without the bell";
    // Refused whole: the bell rings once the paste is done with.
    EXPECT_TRUE(view() == before) << "the picture changed";
    saved(view(), QStringLiteral("bad-2-after"));
    const std::array<QPoint, 9> spins{kSx, kSy, kSz, kS1, kS2, kS3, kS4, kS5, kS6};
    const char *const values[] = {"15", "0", "0", "0", "0", "10", "0", "10", "0"};
    for (size_t i = 0; i < spins.size(); ++i)
        EXPECT_EQ(copied(spins[i]).toStdString(), values[i]) << i;
}

// ---- the menu -------------------------------------------------------------

TEST_F(CommandsE2E, TheMenuOpensOnAStillRightClickAndNotAfterARightDrag)
{
    const QImage ahead = lookAhead(QStringLiteral("menu-1-ahead"));
    m_x->movePointer(inView({200, 150}));
    m_x->button(3, true);
    m_x->button(3, false);
    const auto opened = menu(10s);
    ASSERT_TRUE(opened) << "no menu after a still right click";
    EXPECT_EQ(m_x->clientOrigin(*opened), inView({200, 150})) << "not where the click was";
    m_x->pressKey("Escape");
    ASSERT_TRUE(XSession::waitFor([&] { return !menu(0ms); }, 10s)) << "Escape left the menu open";

    // A right drag moves the camera and opens nothing: the wheel that follows reaches the
    // view, which a menu would have taken.
    m_x->movePointer(inView({200, 150}));
    m_x->button(3, true);
    for (int i = 1; i <= 8; ++i)
        m_x->movePointer(inView({200 + 5 * i, 150 + 3 * i}));
    m_x->button(3, false);
    const QImage moved = viewOtherThan(ahead, QStringLiteral("menu-2-dragged"));
    m_x->scroll(inView({300, 200}), 1);
    viewOtherThan(moved, QStringLiteral("menu-3-wheel"));
    EXPECT_TRUE(view() != moved) << "the wheel did not reach the view";
    EXPECT_FALSE(menu(0ms)) << "a menu opened after the drag";
}

// ---- the keys -------------------------------------------------------------

TEST_F(CommandsE2E, F1OpensAWindowListingEveryKeyAndEscapeClosesIt)
{
    m_x->pressKey("F1");
    const auto keys = m_x->findWindow("Keys and mouse", 20s, m_program->pid());
    ASSERT_TRUE(keys) << "F1 opened no window";
    m_x->focusWindow(*keys);
    m_x->takeClipboard();
    m_x->pressKey("a", true);
    m_x->pressKey("c", true);
    const QString listed = m_x->clipboardText(10s).value_or(QString());
    // Every key the program takes, and the mouse's uses, as a user would look them up.
    for (const char *key : {"Left drag",
                            "Right or middle drag",
                            "Shift+left drag",
                            "Wheel",
                            "pinch",
                            "Escape, during a drag",
                            "Right click",
                            "Menu",
                            "Shift+F10",
                            "Click",
                            "Arrow keys",
                            "Shift+arrow keys",
                            "+ (or =), -",
                            "Home",
                            "Ctrl+C",
                            "Ctrl+V",
                            "Ctrl+S",
                            "F1",
                            "F6",
                            "Tab, Shift+Tab",
                            "Ctrl+W",
                            "Ctrl+Q",
                            "Up, Down",
                            "Page Up",
                            "Digits",
                            "Ctrl+A",
                            "Ctrl+X",
                            "Ctrl+Z",
                            "Space, Enter"})
        EXPECT_TRUE(listed.contains(QString::fromUtf8(key))) << key << " is not listed";
    m_x->pressKey("Escape");
    EXPECT_TRUE(XSession::waitFor(
        [&] { return !m_x->findWindow("Keys and mouse", 0ms, m_program->pid()); }, 10s))
        << "Escape left the window open";
    EXPECT_FALSE(m_program->exited());
}

} // namespace
