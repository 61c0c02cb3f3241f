#pragma once

#include <QList>
#include <QString>

#include <optional>

// The length choices of the focus timer, in the order the picker lists them.
enum class FocusPreset
{
    classic,
    deep,
    short_, // raw value "short"; `short` is a keyword
    custom,
};

namespace FocusPresets {

const QList<FocusPreset>& all();
QString rawValue(FocusPreset preset);
// Exactly the four raw values, case-sensitive.
std::optional<FocusPreset> fromRaw(const QString& raw);

} // namespace FocusPresets
