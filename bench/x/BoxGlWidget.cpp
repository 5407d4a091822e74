// clang-format off
// First: their OpenGL declarations must come before Qt's.
#include "Faces.h"
#include "ReferenceRenderer.h"
#include "BoxGlWidget.h"
// clang-format on

#include <QScreen>
#include <QWindow>
#include <vblank/ScreenVBlank.h>

BoxGlWidget::BoxGlWidget(bool waitForBlank, QWidget *parent)
    : QOpenGLWidget(parent), m_waitForBlank(waitForBlank)
{
    setFixedSize(kWidth, kHeight);
}

BoxGlWidget::~BoxGlWidget()
{
    makeCurrent();
    m_renderer.reset();
    doneCurrent();
}

void BoxGlWidget::setCameraX(float x)
{
    m_cameraX = x;
    update();
}

void BoxGlWidget::initializeGL()
{
    // Upright: the picture goes to the screen, not back to memory.
    m_renderer = std::make_unique<ReferenceRenderer>(
        defaultFramebufferObject(), kWidth, kHeight, referenceTriangles(boxFaces()),
        ReferenceRenderer::viewProjection(kWidth, kHeight, m_cameraX, false),
        offscreen::PixelLayout::Rgba8888, false);
}

void BoxGlWidget::paintGL()
{
    m_renderer->setFramebuffer(defaultFramebufferObject());
    m_renderer->setViewProjection(
        ReferenceRenderer::viewProjection(kWidth, kHeight, m_cameraX, false));
    m_renderer->draw();
    // The widget's picture goes to the window once this returns. (The viewer
    // does not wait while input is queued; the benchmarks send one key at a
    // time, so nothing ever is.)
    if (m_waitForBlank) {
        if (!m_vblank) {
            const QScreen *screen = window()->windowHandle()->screen();
            m_vblank =
                vblank::vblankClockFor({screen->name().toStdString(), screen->refreshRate()});
        }
        m_vblank->wait();
    }
}
