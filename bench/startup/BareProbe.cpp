// The least a Qt program with a drawing context does at start-up: a bare
// window with one button where the viewer puts its window and its button,
// shown and painted, then one EGL context made. It reports then and ends. The
// reference for the memory benchmark. Built with BARE_PROBE_DRAWS_A_FRAME, the
// context is the plain OpenGL box's and one frame of it is drawn and read back
// before the report: the memory any shader costs on top; given "driver", that
// frame is all it does, first thing, before the application object: the
// driver's own share of a Qt program's start, the floor under the view's
// readiness in the start-up benchmark. Given "stay", it only shows the window
// and stays until it is ended: the start-up benchmark's bare window with a
// button.

#include "ProbeReport.h"

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QWidget>
#include <cstring>
#include <memory>
#include <offscreen/Context.h>

#ifdef BARE_PROBE_DRAWS_A_FRAME
#include "ReferenceBox.h"

#include <offscreen/RasterizerThreads.h>
#endif

namespace {

class PaintProbe : public QObject
{
public:
    explicit PaintProbe(QWidget &button) { button.installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            QMetaObject::invokeMethod(
                this, [this] { reached(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void reached()
    {
#ifdef BARE_PROBE_DRAWS_A_FRAME
        m_box = std::make_unique<ReferenceBox>(529, 377);
        m_box->frame();
#else
        m_context = offscreen::Context::create(nullptr);
        if (!m_context)
            qFatal("no EGL context");
#endif
        reportMilestone();
        QCoreApplication::exit(0);
    }

    std::unique_ptr<offscreen::Context> m_context;
#ifdef BARE_PROBE_DRAWS_A_FRAME
    std::unique_ptr<ReferenceBox> m_box;
#endif
    bool m_done = false;
};

} // namespace

int main(int argc, char **argv)
{
#ifdef BARE_PROBE_DRAWS_A_FRAME
    if (argc > 1 && std::strcmp(argv[1], "driver") == 0) {
        // The libraries of a Qt program loaded, nothing else in the way, the
        // rasterizer's threads chosen as the view chooses them.
        offscreen::chooseRasterizerThreads(529, 377);
        ReferenceBox box(529, 377);
        box.frame();
        reportMilestone();
        return 0;
    }
#endif
    const bool stay = argc > 1 && std::strcmp(argv[1], "stay") == 0;
    QApplication application(argc, argv);
    QWidget window;
    window.move(190, 144);
    window.resize(696, 480);
    QPushButton button(QStringLiteral("Render + Flip"), &window);
    button.setGeometry(568, 24, 81, 33);
    std::unique_ptr<PaintProbe> probe;
    if (!stay)
        probe = std::make_unique<PaintProbe>(button);
    window.show();
    return application.exec();
}
