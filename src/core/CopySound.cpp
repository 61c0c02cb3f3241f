/*
 * Turns copy sounds into stored words and back; fromRaw() searches all(), so a sound left out
 * there is never found.
 */
#include "core/CopySound.h"

#include "core/RawValues.h"

namespace CopySounds {

const QList<CopySound>& all()
{
    static const QList<CopySound> sounds{CopySound::grab, CopySound::off};
    return sounds;
}

QString rawValue(CopySound sound)
{
    // Any value but off becomes "grab".
    return sound == CopySound::off ? QStringLiteral("off") : QStringLiteral("grab");
}

std::optional<CopySound> fromRaw(const QString& raw)
{
    return caseWithRawValue(all(), rawValue, raw);
}

} // namespace CopySounds
