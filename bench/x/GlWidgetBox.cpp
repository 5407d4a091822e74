// The peer for the key-to-pixels figure: a minimal Qt OpenGL widget drawing
// the viewer's box with the plain reference's shaders, from a camera on the
// x axis that the Up and Down keys move by a tenth of a unit, as a step of
// the viewer's sx does, and a drag across. Given "wait", it waits before
// each present for the next tick of a clock at its screen's rate (the
// viewer's own clock). It shows at the place given
// ("x y", (40, 640) by default), and stays until it is ended.

#include "BoxGlWidget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSurfaceFormat>
#include <cstdlib>
#include <cstring>

namespace {

// The keys and the drag move the camera.
class BoxWidget : public BoxGlWidget
{
public:
    explicit BoxWidget(bool waitForBlank) : BoxGlWidget(waitForBlank)
    {
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    // A drag moves the camera across, a fiftieth of a unit a pixel.
    void mousePressEvent(QMouseEvent *event) override { m_dragX = event->position().x(); }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        setCameraX(cameraX() + static_cast<float>(event->position().x() - m_dragX) * 0.02f);
        m_dragX = event->position().x();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
            setCameraX(cameraX() + (event->key() == Qt::Key_Up ? 0.1f : -0.1f));
            return;
        }
        QOpenGLWidget::keyPressEvent(event);
    }

private:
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
