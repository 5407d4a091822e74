// The peer for the key-to-pixels figure: a minimal Qt OpenGL widget drawing
// the viewer's box with the plain reference's shaders, from a camera on the
// x axis that the Up and Down keys move by a tenth of a unit, as a step of
// the viewer's sx does. It shows where the viewer's key-to-pixels benchmark
// expects it, at (40, 640) on the screen, and stays until it is ended.

#include "Faces.h"
#include "ReferenceRenderer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QOpenGLWidget>
#include <QSurfaceFormat>
#include <memory>

namespace {

constexpr int kWidth = 529;
constexpr int kHeight = 377;

class BoxWidget : public QOpenGLWidget
{
public:
    BoxWidget()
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
    float m_cameraX = 0.0f;
};

} // namespace

int main(int argc, char **argv)
{
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication application(argc, argv);
    BoxWidget widget;
    widget.move(40, 640);
    widget.show();
    return application.exec();
}
