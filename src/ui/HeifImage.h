#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// HEIF/HEIC files through libheif: the primary image, with the file's rotation and mirroring
// applied unless asked for the pixels as stored; and writing one. Safe to call from any thread.
namespace HeifImage {

// True when the file starts like a HEIF file that libheif can decode.
bool recognises(const QString& path);
// The primary image's size as displayed; invalid when the file cannot be opened.
QSize pixelSize(const QString& path);
// The decoded primary image, shrunk to at most `maxPixelSize` on its longer side when that
// is above 0; null when decoding fails. With `upright` false the pixels come as stored, without
// the file's rotation, mirroring or crop.
QImage read(const QString& path, int maxPixelSize = 0, bool upright = true);
// The image as a HEIC file (HEVC, lossy at `quality` from 0 to 100), its alpha channel kept;
// empty when encoding fails. Nothing but the pixels goes in: no metadata of the image's.
QByteArray encode(const QImage& image, int quality);

} // namespace HeifImage
