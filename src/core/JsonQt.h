#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <nlohmann/json.hpp>

// QString as a JSON string, so record types can use nlohmann's to_json/from_json directly.
namespace nlohmann {
template <>
struct adl_serializer<QString>
{
    static void to_json(json& j, const QString& text) { j = text.toStdString(); }
    static void from_json(const json& j, QString& text) { text = QString::fromStdString(j.get<std::string>()); }
};
} // namespace nlohmann

namespace JsonQt {

// Identifiers are stored as upper-case hyphenated text without braces.
nlohmann::json uuid(const QUuid& id);
QUuid uuid(const nlohmann::json& j); // throws nlohmann::json::exception on a bad value

// Dates are stored as seconds since 2001-01-01 00:00:00 UTC, as a number.
nlohmann::json date(const QDateTime& when);
QDateTime date(const nlohmann::json& j); // throws nlohmann::json::exception on a bad value

} // namespace JsonQt
