/*
 * Looks up a themed icon's PNG files, decodes them off the main thread and installs them as the
 * application's icon. The folders given to start cross to the waiting thread under m_mutex; lookUp
 * passes them through iconFiles and decodeIcons, then queues the images back to the object's
 * thread. Only there does setWhenIdle build pixmaps, which belong to the GUI thread.
 */
#include "WindowIcon.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QTimer>
#include <algorithm>
#include <map>
#include <system_error>
#include <utility>

namespace {

// A size folder's name, "48x48"; 0 for any other (scalable, "48x48@2", "symbolic").
int squareSize(const QString &folder)
{
    const qsizetype x = folder.indexOf(u'x');
    // For "48x48", x is 2, the length 5 is 2 * 2 + 1 and both halves read "48"; "48x48@2" fails on
    // its length of 7.
    if (x <= 0 || folder.size() != 2 * x + 1 || QStringView(folder).left(x) != folder.mid(x + 1))
        return 0;
    bool number = false;
    const int size = folder.left(x).toInt(&number);
    // "axa" has the right shape but is no number, and "0x0" gives 0, which callers take as no
    // size.
    return number && size > 0 ? size : 0;
}

} // namespace

std::vector<IconFile> iconFiles(const QString &name, const QStringList &folders)
{
    const QString file = QStringLiteral("apps/") + name + QStringLiteral(".png");
    QStringList seen;
    std::map<int, QString> bySize;
    for (const QString &folder : folders) {
        // Links and ".." are resolved here, and a folder that does not exist gives an empty path.
        const QString real = QFileInfo(folder).canonicalFilePath();
        if (real.isEmpty() || seen.contains(real))
            continue;
        seen << real;
        const QDir theme(real + QStringLiteral("/hicolor"));
        for (const QString &entry : theme.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const int size = squareSize(entry);
            if (size == 0 || bySize.contains(size))
                continue;
            const QString path = theme.filePath(entry + u'/' + file);
            // A size is taken only once its file is found, so a 48x48 folder without this icon
            // leaves 48 open to a later folder.
            if (QFileInfo(path).isFile())
                bySize.emplace(size, path);
        }
    }
    std::vector<IconFile> files;
    for (const auto &[size, path] : bySize)
        files.push_back({size, path});
    return files;
}

std::vector<QImage> decodeIcons(const std::vector<IconFile> &files)
{
    std::vector<QImage> images;
    for (const IconFile &file : files) {
        QImageReader reader(file.path);
        QImage image = reader.read();
        if (image.isNull() || image.size() != QSize(file.size, file.size))
            continue;
        // Premultiplied: what a pixmap holds, so making one of it copies nothing.
        images.push_back(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    return images;
}

WindowIcon::WindowIcon(QString name, QObject *parent) : QObject(parent), m_name(std::move(name))
{
    try {
        m_thread = std::jthread([this](const std::stop_token &stop) { lookUp(stop); });
    } catch (const std::system_error &) {
        // No thread to be had now: the start makes it.
    }
}

WindowIcon::~WindowIcon() = default;

void WindowIcon::start(QStringList folders, std::function<bool()> inputPending)
{
    {
        // m_folders also records that start has run, so it is tested and set under one lock.
        const std::lock_guard lock(m_mutex);
        if (m_folders)
            return;
        m_folders = std::move(folders);
    }
    m_inputPending = std::move(inputPending);
    if (m_thread.joinable())
        m_started.notify_one();
    else
        m_thread = std::jthread([this](const std::stop_token &stop) { lookUp(stop); });
}

void WindowIcon::lookUp(const std::stop_token &stop)
{
    QStringList folders;
    {
        std::unique_lock lock(m_mutex);
        // False only when a stop is requested before any folders came; the destructor's request
        // thus ends the wait.
        if (!m_started.wait(lock, stop, [this] { return m_folders.has_value(); }))
            return;
        // Copied so that the lock is not held during the disk work.
        folders = *m_folders;
    }
    std::vector<QImage> images = decodeIcons(iconFiles(m_name, folders));
    // Posted to this object's thread; dropped should the object go first (it waits for
    // this thread before it does).
    QMetaObject::invokeMethod(
        this, [this, images = std::move(images)]() mutable { setWhenIdle(std::move(images)); },
        Qt::QueuedConnection);
}

void WindowIcon::setWhenIdle(std::vector<QImage> images)
{
    // Input first: the loop hands it on, and the next pass looks again.
    if (m_inputPending && m_inputPending()) {
        // The decoded images move along with each retry, so waiting repeats no work.
        QTimer::singleShot(0, this, [this, images = std::move(images)]() mutable {
            setWhenIdle(std::move(images));
        });
        return;
    }
    QIcon icon;
    for (QImage &image : images) {
        m_sizes.push_back(image.width());
        icon.addPixmap(QPixmap::fromImage(std::move(image)));
    }
    // With no images the application keeps the icon it had, yet set is still emitted.
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);
    emit set();
}
