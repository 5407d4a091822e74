/*
 * Starts an installed program amid misleading library locations and judges it from outside, by its
 * window's properties and the pixels on the screen. appeared() finds the window and records its
 * client origin; viewPixel() and saveView() build on that origin, so they need a successful
 * appeared() first, which showsItsIcon() and drawsTheBox() call themselves. Because the program
 * paints in its own time, both poll with a time limit before they judge.
 */
#include "InstalledViewer.h"

#include "ViewerLayout.h"

#include <QDir>
#include <algorithm>
#include <optional>

using namespace std::chrono_literals;
using namespace viewer;

namespace {

ChildProgramOptions fromTheBuildTree(const QString &dataDirectories)
{
    ChildProgramOptions options;
    if (!dataDirectories.isEmpty())
        options.environment.insert(QStringLiteral("XDG_DATA_DIRS"), dataDirectories);
    // With the prefix's own library removed, a search through this variable or the current
    // directory would still find a copy, and the expected "not loaded" line would be missing.
    options.environment.insert(QStringLiteral("LD_LIBRARY_PATH"),
                               QStringLiteral(BOXVIEWER_BUILD_BIN_DIR));
    options.workingDirectory = QStringLiteral(BOXVIEWER_BUILD_BIN_DIR);
    options.captureStandardError = true;
    return options;
}

} // namespace

InstalledViewer::InstalledViewer(XSession &x, const QString &path, const QString &artifacts,
                                 const QString &name, const QString &dataDirectories)
    : m_x(x), m_artifacts(artifacts), m_name(name),
      m_program(path, {}, fromTheBuildTree(dataDirectories))
{
}

::testing::AssertionResult InstalledViewer::appeared()
{
    if (!m_program.started())
        return ::testing::AssertionFailure() << "the program did not start";
    if (!m_window)
        m_window = m_x.findWindow(QStringLiteral("Form1"), 20s, m_program.pid());
    if (!m_window)
        return ::testing::AssertionFailure() << "the main window did not appear";
    // The window, once found, is kept and not searched for again, but its origin is read at each
    // call, so a window moved in between is followed.
    m_origin = m_x.clientOrigin(*m_window);
    return ::testing::AssertionSuccess();
}

QRgb InstalledViewer::viewPixel(QPoint p)
{
    return m_x.grab(m_origin + kView + p, {1, 1}).pixel(0, 0);
}

::testing::AssertionResult InstalledViewer::showsItsIcon()
{
    if (auto shown = appeared(); !shown)
        return shown;
    // The icon comes once the window has been painted, a moment after it appears.
    const auto lacking = [&]() -> std::optional<int> {
        // Read afresh at each call, so polling sees icons that arrive late. The smaller size is
        // tried first: 32 is reported when both are absent.
        const std::vector<QSize> sizes = m_x.iconSizes(*m_window);
        for (const QSize size : {QSize(32, 32), QSize(48, 48)})
            if (std::find(sizes.begin(), sizes.end(), size) == sizes.end())
                return size.width();
        return std::nullopt;
    };
    // The result of the wait is not needed, since lacking() is asked again below and also gives
    // the size for the message.
    XSession::waitFor([&] { return !lacking(); }, 10s);
    if (const std::optional<int> missing = lacking())
        return ::testing::AssertionFailure() << "no " << *missing << " px icon among the window's "
                                             << m_x.iconSizes(*m_window).size();
    // adjacent_find sees only neighbours, so equal sizes must be brought together first: 48, 32,
    // 48 becomes 32, 48, 48, and 48 is reported.
    std::vector<QSize> sizes = m_x.iconSizes(*m_window);
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) {
        return std::pair(a.width(), a.height()) < std::pair(b.width(), b.height());
    });
    if (const auto twice = std::adjacent_find(sizes.begin(), sizes.end()); twice != sizes.end())
        return ::testing::AssertionFailure() << "the " << twice->width() << " px icon is among the "
                                             << sizes.size() << " of the window's more than once";
    return ::testing::AssertionSuccess();
}

QImage InstalledViewer::saveView(const char *picture)
{
    const QImage image = m_x.grab(m_origin + kView, kViewSize);
    // QImage::save makes no directories, so the folder has to exist before it.
    QDir().mkpath(m_artifacts);
    image.save(QStringLiteral("%1/%2-%3.png").arg(m_artifacts, m_name, QLatin1String(picture)));
    return image;
}

::testing::AssertionResult InstalledViewer::drawsTheBox()
{
    if (auto shown = appeared(); !shown)
        return shown;
    if (!XSession::waitFor([&] { return shownInitialised(m_x, m_origin); }, 20s))
        return ::testing::AssertionFailure() << "the view never turned black; the program said:\n"
                                             << standardError().toStdString();
    // The baseline for the wait below: after the click, the first grab that differs from it in any
    // pixel ends the wait.
    const QImage black = saveView("initialised");
    m_x.click(m_origin + kButtonCentre);
    if (!XSession::waitFor([&] { return m_x.grab(m_origin + kView, kViewSize) != black; }, 10s))
        return ::testing::AssertionFailure() << "Render + Flip changed nothing";
    const QImage picture = saveView("rendered");
    // From the start position the box sits low and left: its dim top above its
    // bright front, the sky above it black.
    const struct
    {
        QPoint at;
        int grey;
    } expected[] = {{{230, 308}, kAmbientGrey}, {{230, 355}, kLitGrey}, {{264, 100}, 0}};
    for (const auto &pixel : expected) {
        if (!isGrey(picture.pixel(pixel.at), pixel.grey))
            return ::testing::AssertionFailure()
                   << "at " << pixel.at.x() << "," << pixel.at.y() << " the picture has "
                   << std::hex << picture.pixel(pixel.at) << ", not grey " << std::dec
                   << pixel.grey;
    }
    return ::testing::AssertionSuccess();
}
