#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// HEIF/HEIC files through libheif: the primary image, with the file's rotation and mirroring
// applied. Safe to call from any thread.
namespace HeifImage {

// True when the file starts like a HEIF file that libheif can decode.
bool recognises(const QString& path);
// The primary image's size as displayed; invalid when the file cannot be opened.
QSize pixelSize(const QString& path);
// The decoded primary image, shrunk to at most `maxPixelSize` on its longer side when that
// is above 0; null when decoding fails.
QImage read(const QString& path, int maxPixelSize = 0);

} // namespace HeifImage
