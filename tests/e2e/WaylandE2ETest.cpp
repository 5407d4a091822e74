// Starts the real program on the Wayland compositor at $WAYLAND_DISPLAY (the
// test's weston, headless): the compositor learns the program's desktop entry
// from its window, the window maps, the view initialises, and the program
// reports nothing wrong. What the program asked of the compositor is read from
// the compositor's protocol log ($WESTON_LOG), what the output shows from
// weston-screenshooter's picture.

#include "ChildProgram.h"
#include "ViewerLayout.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;
using namespace viewer;

// What the compositor has logged from byte `from` on.
QString compositorLog(qint64 from)
{
    QFile file(qEnvironmentVariable("WESTON_LOG"));
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from))
        return {};
    return QString::fromUtf8(file.readAll());
}

qint64 compositorLogSize()
{
    return QFile(qEnvironmentVariable("WESTON_LOG")).size();
}

// The strings one client asked for with a toplevel's request (set_title,
// set_app_id ...), as the log quotes them; the client as the log names it.
QStringList toplevelRequests(const QString &log, const QString &client, const QString &request)
{
    const QRegularExpression line(QStringLiteral("client (0x[0-9a-f]+) rq xdg_toplevel@\\d+\\.%1"
                                                 "\\(\"([^\"]*)\"\\)")
                                      .arg(request));
    QStringList values;
    for (auto match = line.globalMatch(log); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        if (client.isEmpty() || found.captured(1) == client)
            values << found.captured(2);
    }
    return values;
}

// The client that made a toplevel titled `title`; empty while none has.
QString clientTitled(const QString &log, const QString &title)
{
    const QRegularExpression line(
        QStringLiteral("client (0x[0-9a-f]+) rq xdg_toplevel@\\d+\\.set_title\\(\"%1\"\\)")
            .arg(QRegularExpression::escape(title)));
    const QRegularExpressionMatch found = line.match(log);
    return found.hasMatch() ? found.captured(1) : QString();
}

// The output's picture, or a null image when it cannot be taken.
QImage screenshot()
{
    QTemporaryDir directory;
    if (!directory.isValid())
        return {};
    ChildProgramOptions options;
    options.workingDirectory = directory.path();
    ChildProgram shooter(QStringLiteral("weston-screenshooter"), {}, options);
    if (!shooter.started() || !shooter.waitForExit(10s))
        return {};
    const QStringList pictures = QDir(directory.path()).entryList({QStringLiteral("*.png")});
    return pictures.isEmpty() ? QImage() : QImage(directory.filePath(pictures.front()));
}

bool isBlack(const QImage &image, int x, int y)
{
    return (image.pixel(x, y) & 0xffffffu) == 0;
}

// The top-left corner of a black rectangle of exactly that size (black inside,
// not black on the rows and columns around it), if the picture holds one.
std::optional<QPoint> blackRectangle(const QImage &image, QSize size)
{
    for (int y = 1; y + size.height() < image.height(); ++y)
        for (int x = 1; x + size.width() < image.width(); ++x) {
            if (!isBlack(image, x, y) || isBlack(image, x - 1, y) || isBlack(image, x, y - 1))
                continue;
            auto row = [&](int r) {
                for (int i = 0; i < size.width(); ++i)
                    if (!isBlack(image, x + i, r))
                        return false;
                return !isBlack(image, x + size.width(), r);
            };
            bool inside = true;
            for (int r = y; inside && r < y + size.height(); ++r)
                inside = row(r) && !isBlack(image, x - 1, r);
            if (inside && !isBlack(image, x, y + size.height()))
                return QPoint(x, y);
        }
    return std::nullopt;
}

// Polls `done` until it holds, for 20 s at most.
bool waitFor(const std::function<bool()> &done)
{
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

} // namespace

TEST(WaylandE2E, TheWindowNamesItsDesktopEntryMapsAndTheViewInitialises)
{
    ASSERT_FALSE(qEnvironmentVariable("WAYLAND_DISPLAY").isEmpty()) << "no compositor to use";
    ASSERT_EQ(qEnvironmentVariable("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    const qint64 logStart = compositorLogSize();
    ChildProgramOptions options;
    options.captureStandardError = true;
    ChildProgram program(BOXVIEWER_EXECUTABLE, {}, options);
    ASSERT_TRUE(program.started());

    // The window: a toplevel titled as stored, named after the desktop entry.
    QString client;
    ASSERT_TRUE(waitFor([&] {
                    client = clientTitled(compositorLog(logStart), QStringLiteral("Form1"));
                    return !client.isEmpty() || program.exited();
                }) &&
                !client.isEmpty())
        << "no window titled Form1 reached the compositor";
    EXPECT_EQ(toplevelRequests(compositorLog(logStart), client, QStringLiteral("set_app_id")),
              QStringList{QStringLiteral(BOXVIEWER_APP_ID)});

    // Mapped and initialised: the view shows black, 529 x 377, on the output, and beside it
    // the window's button face, not the desktop. The compositor fades its whole output in
    // from black as it starts, and black stays black meanwhile: the face is waited for too.
    QImage output;
    std::optional<QPoint> view;
    QRgb face = 0;
    auto faceShown = [&] { return isGrey(face, qGray(face), 8) && qGray(face) > 200; };
    EXPECT_TRUE(waitFor([&] {
                    output = screenshot();
                    view = output.isNull() ? std::nullopt : blackRectangle(output, kViewSize);
                    if (view)
                        face =
                            output.pixel(*view + QPoint(kViewSize.width() + 4, kViewSize.height()));
                    return (view && faceShown()) || program.exited();
                }) &&
                view)
        << "the view never showed black on the output";
    if (!output.isNull()) {
        QDir().mkpath(BOXVIEWER_ARTIFACTS);
        output.save(QStringLiteral(BOXVIEWER_ARTIFACTS "/wayland-output.png"));
    }
    if (view) {
        EXPECT_TRUE(faceShown()) << std::hex << face << " beside the view";
    }

    // Nothing went wrong: no second window (the error box), nothing on standard error.
    EXPECT_FALSE(program.exited()) << "the program ended";
    EXPECT_EQ(toplevelRequests(compositorLog(logStart), client, QStringLiteral("set_title")),
              QStringList{QStringLiteral("Form1")});
    EXPECT_EQ(program.standardError().toStdString(), "");
}
