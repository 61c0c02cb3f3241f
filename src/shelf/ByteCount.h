#pragma once

#include <QString>

namespace ByteCount {

// A file size as the desktop's file manager writes it: "0 bytes", "1 byte", "999 bytes",
// then one decimal in powers of 1000 ("1.2 kB", "1.2 MB"), in the user's locale.
QString fileSize(qint64 bytes);

} // namespace ByteCount
