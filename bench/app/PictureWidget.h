#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <offscreen/PixelLayout.h>

// A bare widget that paints a block of pixels as they stand, through an image
// over them in the format their layout has: the least a Qt program does to
// show a picture it drew off screen.
class PictureWidget : public QWidget
{
public:
    PictureWidget(const std::uint32_t *pixels, int width, int height, offscreen::PixelLayout layout,
                  QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};
