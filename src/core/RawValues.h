#pragma once

#include <QList>
#include <QString>

#include <optional>

// The case whose raw value is exactly `raw`, for the enumerations that are stored as words.
template <typename Enum>
std::optional<Enum> caseWithRawValue(const QList<Enum>& cases, QString (*rawValue)(Enum), const QString& raw)
{
    for (Enum value : cases) {
        if (rawValue(value) == raw)
            return value;
    }
    return std::nullopt;
}
