#pragma once

// The window's icon: every size of the program's icon in the icon theme every
// theme falls back to (hicolor), each size once, found and decoded on a thread
// of its own, so that none of it holds up the window or its first picture.

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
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
// window: a click or a key is never held behind it. The thread is made with the object
// (or, when the system refuses one then, at the start) and waits for the start: made
// while another thread loads libraries, a thread waits for the system's loader, and
// whoever makes it with it.
class WindowIcon : public QObject
{
    Q_OBJECT

public:
    // The icon called name.
    explicit WindowIcon(QString name, QObject *parent = nullptr);
    // Ends the thread's wait for a start that never came, or waits for its look-up.
    ~WindowIcon() override;
    WindowIcon(const WindowIcon &) = delete;
    WindowIcon &operator=(const WindowIcon &) = delete;

    // Lets the thread look in the icon folders given (iconFiles); nothing after the first
    // call. inputPending: whether input already waits for the window. Throws
    // std::system_error when the thread is still to be made and the system refuses it.
    void start(QStringList folders, std::function<bool()> inputPending);
    // The sizes set as the window icon; empty until then.
    const std::vector<int> &sizesSet() const { return m_sizes; }

signals:
    // The icon was set (with no sizes when none was found).
    void set();

private:
    // The thread's work: waits for the folders, then finds and decodes the icon.
    void lookUp(const std::stop_token &stop);
    void setWhenIdle(std::vector<QImage> images);

    const QString m_name;
    std::function<bool()> m_inputPending;
    std::vector<int> m_sizes;
    std::mutex m_mutex;
    std::condition_variable_any m_started;
    std::optional<QStringList> m_folders; // under m_mutex
    // Last: it ends first, before what it reads.
    std::jthread m_thread;
};
