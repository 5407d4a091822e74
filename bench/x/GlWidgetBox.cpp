// The peer for the key-to-pixels figure: a minimal Qt OpenGL widget drawing
// the viewer's box with the plain reference's shaders, from a camera on the
// x axis that the Up and Down keys move by a tenth of a unit, as a step of
// the viewer's sx does, and a drag across. Given "wait", it waits before each present for the
// next vertical blank of its screen on the viewer's own clock, as the
// viewer's present does. It shows at the place given
// ("x y", (40, 640) by default), and stays until it is ended.

#include "Faces.h"
#include "ReferenceRenderer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QScreen>
#include <QSurfaceFormat>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vblank/ScreenVBlank.h>

namespace {

constexpr int kWidth = 529;
constexpr int kHeight = 377;

class BoxWidget : public QOpenGLWidget
{
public:
    explicit BoxWidget(bool waitForBlank) : m_waitForBlank(waitForBlank)
    {
        setFixedSize(kWidth, kHeight);
        setFocusPolicy(Qt::StrongFocus);
    }
    ~BoxWidget() override
    {
        makeCurrent();
        m_renderer.reset();
        doneCurrent();
    }

protected:
    void initializeGL() override
    {
        // Upright: the picture goes to the screen, not back to memory.
        m_renderer = std::make_unique<ReferenceRenderer>(
            defaultFramebufferObject(), kWidth, kHeight, referenceTriangles(boxFaces()),
            ReferenceRenderer::viewProjection(kWidth, kHeight, m_cameraX, false),
            offscreen::PixelLayout::Rgba8888, false);
    }
    void paintGL() override
    {
        m_renderer->setFramebuffer(defaultFramebufferObject());
        m_renderer->setViewProjection(
            ReferenceRenderer::viewProjection(kWidth, kHeight, m_cameraX, false));
        m_renderer->draw();
        // The widget's picture goes to the window once this returns. (The
        // viewer does not wait while input is queued; the benchmark sends one
        // key at a time, so nothing ever is.)
        if (m_waitForBlank) {
            if (!m_vblank) {
                const QScreen *screen = window()->windowHandle()->screen();
                m_vblank =
                    vblank::vblankClockFor({screen->name().toStdString(), screen->refreshRate()});
            }
            m_vblank->wait();
        }
    }
    // A drag moves the camera across, a fiftieth of a unit a pixel.
    void mousePressEvent(QMouseEvent *event) override { m_dragX = event->position().x(); }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        m_cameraX += static_cast<float>(event->position().x() - m_dragX) * 0.02f;
        m_dragX = event->position().x();
        update();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
            m_cameraX += event->key() == Qt::Key_Up ? 0.1f : -0.1f;
            update();
            return;
        }
        QOpenGLWidget::keyPressEvent(event);
    }

private:
    std::unique_ptr<ReferenceRenderer> m_renderer;
    std::unique_ptr<vblank::VBlankClock> m_vblank;
    bool m_waitForBlank;
    float m_cameraX = 0.0f;
    qreal m_dragX = 0;
};

} // namespace

int main(int argc, char **argv)
{
    const bool waitForBlank = argc > 1 && std::strcmp(argv[1], "wait") == 0;
    const int first = waitForBlank ? 2 : 1;
    const int x = argc > first + 1 ? std::atoi(argv[first]) : 40;
    const int y = argc > first + 1 ? std::atoi(argv[first + 1]) : 640;
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication application(argc, argv);
    BoxWidget widget(waitForBlank);
    widget.move(x, y);
    widget.show();
    return application.exec();
}
