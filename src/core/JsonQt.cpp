/*
 * Converts identifiers and dates to JSON values and back. Bad input ends in a JSON exception,
 * whether get() finds the wrong type or a check here fails, so one handler catches both.
 */
#include "core/JsonQt.h"

#include <QRegularExpression>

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
    // Exactly the 36-character hyphenated form, in either letter case; the all-zero id is valid.
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    const QString text = QString::fromStdString(j.get<std::string>());
    // Checked beforehand because fromString() answers bad text with the null id, which could not
    // be told from a stored one.
    if (!form.match(text).hasMatch())
        throw nlohmann::json::type_error::create(302, "not an identifier", &j);
    return QUuid::fromString(text);
}

nlohmann::json date(const QDateTime& when)
{
    // Dates before 2001 come out negative; milliseconds become the fraction, so 1500 ms is 1.5.
    return double(kReferenceDate.msecsTo(when)) / 1000.0;
}

QDateTime date(const nlohmann::json& j)
{
    const double seconds = j.get<double>();
    // The limit keeps the product at 1e15 ms, well within qint64.
    if (!std::isfinite(seconds) || std::abs(seconds) > 1e12)
        throw nlohmann::json::type_error::create(302, "not a date", &j);
    return kReferenceDate.addMSecs(qint64(std::llround(seconds * 1000.0))).toLocalTime();
}

} // namespace JsonQt
