#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Reading image files without decoding more than needed. HEIF/HEIC goes through libheif
// (Qt has no plugin for it), everything else through QImageReader. The contents decide the
// decoder, not the name. Safe to call from any thread.
namespace ImageSource {

// The pixel size of the file's first image from its header; invalid when it is not an image.
QSize pixelSize(const QString& path);

// A copy at most `maxPixelSize` pixels on its longer side (never enlarged), upright per the
// file's orientation. Decoders that can scale while decoding (JPEG) never build the full image.
// Null when the file cannot be decoded.
QImage thumbnail(const QString& path, int maxPixelSize);

// The full image, upright; null when it cannot be decoded.
QImage read(const QString& path);

// The first frame's pixels exactly as stored: no orientation applied, nothing scaled. Null
// when the file cannot be decoded.
QImage firstFrame(const QString& path);

// `size` shrunk proportionally so its longer side is at most `maxPixelSize`.
QSize bounded(QSize size, int maxPixelSize);

} // namespace ImageSource
