/*
 * Converts identifiers and dates to and from JSON, a date being a number of seconds from the start
 * of 2001 UTC; unusable input throws a type_error.
 */
#include "notch/JsonQt.h"

#include <cmath>

namespace {
const QDateTime kReferenceDate(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
}

namespace JsonQt {

nlohmann::json uuid(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper().toStdString();
}

QUuid uuid(const nlohmann::json& j)
{
    const QUuid id = QUuid::fromString(QString::fromStdString(j.get<std::string>()));
    // Malformed text comes back from fromString as a null id.
    if (id.isNull())
        throw nlohmann::json::type_error::create(302, "not an identifier", &j);
    return id;
}

nlohmann::json date(const QDateTime& when)
{
    return double(kReferenceDate.msecsTo(when)) / 1000.0;
}

QDateTime date(const nlohmann::json& j)
{
    const double seconds = j.get<double>();
    // The bound keeps the milliseconds within 1e15, which fits a qint64.
    if (!std::isfinite(seconds) || std::abs(seconds) > 1e12)
        throw nlohmann::json::type_error::create(302, "not a date", &j);
    return kReferenceDate.addMSecs(qint64(std::llround(seconds * 1000.0))).toLocalTime();
}

} // namespace JsonQt
