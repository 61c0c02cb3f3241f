/*
 * Spells out sizes below 1000 bytes in either direction and leaves larger ones to QLocale.
 */
#include "shelf/ByteCount.h"

#include <QLocale>

namespace ByteCount {

QString fileSize(qint64 bytes)
{
    if (bytes < 1000 && bytes > -1000)
        return bytes == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(bytes);
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

} // namespace ByteCount
