/*
 * Reads typed values out of JSON without throwing on a wrong type, and shortens text without
 * splitting a character.
 */
#include "agents/PayloadText.h"

#include <QTextBoundaryFinder>

namespace PayloadText {

std::optional<QString> text(const nlohmann::json& object, const char* key)
{
    if (!object.is_object())
        return std::nullopt;
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

// A missing value and an empty string look the same here; use text() to tell them apart.
QString textOrEmpty(const nlohmann::json& object, const char* key)
{
    return text(object, key).value_or(QString());
}

const nlohmann::json* object(const nlohmann::json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    // Points into the caller's JSON, so it is valid only while that value lives unchanged.
    return found != object.end() && found->is_object() ? &*found : nullptr;
}

QString leftCharacters(const QString& text, qsizetype n)
{
    if (n <= 0)
        return QString();
    if (text.size() <= n) // a character is at least one UTF-16 unit
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype position = 0;
    // Counts graphemes, not units: "e" plus a combining accent is one step of two units. If the
    // text ends first, all of it is returned.
    for (qsizetype counted = 0; counted < n; ++counted) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        position = next;
    }
    return text.left(position);
}

} // namespace PayloadText
