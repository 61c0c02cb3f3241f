#pragma once

#include <QSize>
#include <QString>

// Image files made on the spot for tests and benchmarks.
namespace ImageFixtures {

// A JPEG of `size` pixels filled with coloured noise over a gradient: it compresses about as
// badly as a photo, so decoding it costs what decoding a photo costs. False when writing fails.
bool writeNoiseJpeg(const QString& path, QSize size, int quality = 85);

} // namespace ImageFixtures
