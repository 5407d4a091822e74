#pragma once

// The window's icon: every size of the program's icon in the icon theme every
// theme falls back to (hicolor), each size once, found and decoded on a thread
// of its own, so that none of it holds up the window or its first picture.

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <thread>
#include <vector>

struct IconFile
{
    int size = 0;
    QString path;
};

// The PNGs of the hicolor icon called name in the icon folders, each size
// (hicolor/<N>x<N>/apps/<name>.png) from the first folder that holds it: a user's
// own before the system's. One folder named twice (through a link, or as
// "/usr/bin/../share/icons" beside "/usr/share/icons") counts once, so each
// size is found once. In ascending order of size; reads directories only.
std::vector<IconFile> iconFiles(const QString &name, const QStringList &folders);

// The files' images as the window system takes them (32-bit ARGB); a file that
// cannot be read as an image of its size is left out.
std::vector<QImage> decodeIcons(const std::vector<IconFile> &files);

// Finds and decodes the icon on a thread of its own once started, then sets it as the
// application's window icon from the event loop, at a pass when no input waits for the
// window: a click or a key is never held behind it.
class WindowIcon : public QObject
{
    Q_OBJECT

public:
    // The icon called name; inputPending: whether input already waits for the window.
    WindowIcon(QString name, std::function<bool()> inputPending, QObject *parent = nullptr);
    // Waits for the thread, if it still runs.
    ~WindowIcon() override;
    WindowIcon(const WindowIcon &) = delete;
    WindowIcon &operator=(const WindowIcon &) = delete;

    // Starts the thread, which looks in the icon folders given (iconFiles); nothing after
    // the first call.
    void start(QStringList folders);
    // The sizes set as the window icon; empty until then.
    const std::vector<int> &sizesSet() const { return m_sizes; }

signals:
    // The icon was set (with no sizes when none was found).
    void set();

private:
    void setWhenIdle(std::vector<QImage> images);

    QString m_name;
    std::function<bool()> m_inputPending;
    std::vector<int> m_sizes;
    std::jthread m_thread;
};
