/*
 * Turns the time between two moments into whole minutes, hours or days, rounded down.
 */
#include "core/ShortAgo.h"

QString shortAgo(const QDateTime& date, const QDateTime& now)
{
    const qint64 s = date.msecsTo(now) / 1000; // truncated toward zero
    // A date after `now` is negative and ends here too.
    if (s < 60)
        return QStringLiteral("now");
    if (s <= 3599)
        return QString::number(s / 60) + QLatin1Char('m');
    if (s > 86399)
        return QString::number(s / 86400) + QLatin1Char('d');
    // 7199 seconds give "1h".
    return QString::number(s / 3600) + QLatin1Char('h');
}
