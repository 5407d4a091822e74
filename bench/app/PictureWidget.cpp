#include "PictureWidget.h"

#include <QImage>
#include <QPainter>

PictureWidget::PictureWidget(const std::uint32_t *pixels, int width, int height, QWidget *parent)
    : QWidget(parent), m_pixels(pixels), m_width(width), m_height(height)
{
    setFixedSize(width, height);
}

void PictureWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QImage image(reinterpret_cast<const uchar *>(m_pixels), m_width, m_height, m_width * 4,
                       QImage::Format_RGB32);
    painter.drawImage(0, 0, image);
}
