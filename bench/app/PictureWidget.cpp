/*
 * Wraps the caller's pixels in a QImage without copying them, so the buffer must outlive the
 * widget, and each paint shows what the buffer holds by then.
 */
#include "PictureWidget.h"

#include <QPainter>
#include <session/SurfaceImage.h>

PictureWidget::PictureWidget(const std::uint32_t *pixels, int width, int height,
                             offscreen::PixelLayout layout, QWidget *parent)
    : QWidget(parent), m_image(reinterpret_cast<const uchar *>(pixels), width, height,
                               static_cast<qsizetype>(width) * 4, display::imageFormat(layout))
{
    setFixedSize(width, height);
}

void PictureWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_image);
}
