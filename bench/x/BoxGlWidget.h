#pragma once

// A minimal Qt OpenGL widget drawing the viewer's box with the plain
// reference's shaders, from a camera on the x axis: the peer the X benchmarks
// hold the viewer against. It presents as a GL widget does, at once, unless
// made to wait before each present for the next tick of a clock at its
// screen's rate (the viewer's own clock).

#include <QOpenGLWidget>
#include <memory>

class ReferenceRenderer;
namespace vblank {
class VBlankClock;
}

class BoxGlWidget : public QOpenGLWidget
{
public:
    static constexpr int kWidth = 529;
    static constexpr int kHeight = 377;

    explicit BoxGlWidget(bool waitForBlank = false, QWidget *parent = nullptr);
    ~BoxGlWidget() override;

    // Moves the camera to x and draws again.
    void setCameraX(float x);
    float cameraX() const { return m_cameraX; }

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    std::unique_ptr<ReferenceRenderer> m_renderer;
    std::unique_ptr<vblank::VBlankClock> m_vblank;
    bool m_waitForBlank;
    float m_cameraX = 0.0f;
};
