#pragma once

#include <QList>
#include <QString>

#include <optional>

// The user's choice of copy sound, stored under "sound.copy.style".
enum class CopySound
{
    grab,
    off,
};

namespace CopySounds {

const QList<CopySound>& all();
QString rawValue(CopySound sound);
std::optional<CopySound> fromRaw(const QString& raw);

} // namespace CopySounds
