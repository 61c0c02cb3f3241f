/*
 * Gives each capture mode a stored word and a label for display, and finds the mode for a word. A
 * new mode must go into the list in all() as well as both switches, or fromRaw() cannot find it.
 */
#include "core/CaptureMode.h"

#include "core/RawValues.h"

namespace CaptureModes {

const QList<CaptureMode>& all()
{
    static const QList<CaptureMode> modes{CaptureMode::area, CaptureMode::window, CaptureMode::screen};
    return modes;
}

QString rawValue(CaptureMode mode)
{
    switch (mode) {
    case CaptureMode::area: return QStringLiteral("area");
    case CaptureMode::window: return QStringLiteral("window");
    case CaptureMode::screen: return QStringLiteral("screen");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

std::optional<CaptureMode> fromRaw(const QString& raw)
{
    return caseWithRawValue(all(), rawValue, raw);
}

QString label(CaptureMode mode)
{
    switch (mode) {
    case CaptureMode::area: return QStringLiteral("Area");
    case CaptureMode::window: return QStringLiteral("Window");
    case CaptureMode::screen: return QStringLiteral("Full screen");
    }
    return {};
}

} // namespace CaptureModes
