#pragma once

#include <QImage>

// A picture with transparency drawn over opaque white, as paper shows it: what text and code
// readers and the formats without transparency expect. Pictures without an alpha channel come
// back as they are.
namespace OnWhite {

QImage flattened(const QImage& image);

} // namespace OnWhite
