/*
 * Fills an image pixel by pixel with a horizontal red and a vertical green gradient under
 * pseudo-random noise, then saves it as a JPEG.
 */
#include "ImageFixtures.h"

#include <QImage>
#include <QImageWriter>

#include <cstdint>

namespace ImageFixtures {

bool writeNoiseJpeg(const QString& path, QSize size, int quality)
{
    QImage image(size, QImage::Format_RGB888);
    // Also catches an empty size, before the divisions by width and height.
    if (image.isNull())
        return false;
    uint64_t state = 0x9E3779B97F4A7C15ull; // xorshift64: fast, and the same file every run
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            // At width 100, x = 50 gives 127 plus noise of 0 to 63; near the right edge the sum
            // can pass 255 and wraps.
            line[3 * x] = uchar((x * 255 / size.width() + (state & 0x3f)) & 0xff);
            line[3 * x + 1] = uchar((y * 255 / size.height() + ((state >> 8) & 0x3f)) & 0xff);
            line[3 * x + 2] = uchar((state >> 16) & 0xff);
        }
    }
    QImageWriter writer(path, "jpeg");
    writer.setQuality(quality);
    return writer.write(image);
}

} // namespace ImageFixtures
