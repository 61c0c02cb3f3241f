/*
 * Lists the presets in picker order and maps each to its stored text. Reading back searches that
 * same list, so a preset missing from it could be saved but not restored.
 */
#include "focus/FocusPreset.h"

#include "core/RawValues.h"

namespace FocusPresets {

const QList<FocusPreset>& all()
{
    static const QList<FocusPreset> presets{FocusPreset::classic, FocusPreset::deep, FocusPreset::short_,
                                            FocusPreset::custom};
    return presets;
}

QString rawValue(FocusPreset preset)
{
    // Settings hold these strings, so changing one orphans choices already saved.
    switch (preset) {
    case FocusPreset::classic: return QStringLiteral("classic");
    case FocusPreset::deep: return QStringLiteral("deep");
    case FocusPreset::short_: return QStringLiteral("short");
    case FocusPreset::custom: return QStringLiteral("custom");
    }
    return {};
}

std::optional<FocusPreset> fromRaw(const QString& raw)
{
    return caseWithRawValue(all(), rawValue, raw);
}

} // namespace FocusPresets
