#pragma once

#include <QWidget>
#include <cstdint>

// A bare widget that paints a block of 0xffRRGGBB pixels as they stand, the
// least a Qt program does to show a picture it drew off screen.
class PictureWidget : public QWidget
{
public:
    PictureWidget(const std::uint32_t *pixels, int width, int height, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const std::uint32_t *m_pixels;
    int m_width, m_height;
};
