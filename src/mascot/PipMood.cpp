/*
 * Ties the moods to their words: all() lists them, rawValue() turns one into text, and fromRaw()
 * uses both to go the other way. A new mood has to be added to the list and to the switch.
 */
#include "mascot/PipMood.h"

#include "core/RawValues.h"

namespace PipMoods {

const QList<PipMood>& all()
{
    // Built on the first call and then shared, so the returned reference stays valid.
    static const QList<PipMood> moods{PipMood::still,  PipMood::coffee, PipMood::reading, PipMood::music,
                                      PipMood::hi,     PipMood::happy,  PipMood::alert,   PipMood::catching,
                                      PipMood::sleepy, PipMood::sad};
    return moods;
}

QString rawValue(PipMood mood)
{
    switch (mood) {
    case PipMood::still:
        return QStringLiteral("still");
    case PipMood::coffee:
        return QStringLiteral("coffee");
    case PipMood::reading:
        return QStringLiteral("reading");
    case PipMood::music:
        return QStringLiteral("music");
    case PipMood::hi:
        return QStringLiteral("hi");
    case PipMood::happy:
        return QStringLiteral("happy");
    case PipMood::alert:
        return QStringLiteral("alert");
    case PipMood::catching:
        return QStringLiteral("catching");
    case PipMood::sleepy:
        return QStringLiteral("sleepy");
    case PipMood::sad:
        return QStringLiteral("sad");
    }
    // Reached only by a value outside the enumerators; the result is a null string.
    return {};
}

std::optional<PipMood> fromRaw(const QString& raw)
{
    return caseWithRawValue(all(), rawValue, raw);
}

} // namespace PipMoods
