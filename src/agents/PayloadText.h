#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// Reading a hook payload or a transcript entry: a value of another type under a key counts as
// absent.
namespace PayloadText {

// The string under `key` of an object; none when `object` is not an object or the value is
// missing or not a string.
std::optional<QString> text(const nlohmann::json& object, const char* key);
QString textOrEmpty(const nlohmann::json& object, const char* key);
// The object under `key`, or none.
const nlohmann::json* object(const nlohmann::json& object, const char* key);

// The first `n` user-perceived characters of `text`.
QString leftCharacters(const QString& text, qsizetype n);

} // namespace PayloadText
