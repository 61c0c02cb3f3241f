#pragma once

#include <QList>
#include <QString>

#include <optional>

// The kind of screenshot, in the order of the menus built from it.
enum class CaptureMode
{
    area,   // the user drags out a rectangle
    window, // the user picks a window
    screen, // the whole screen
};

namespace CaptureModes {

const QList<CaptureMode>& all();
QString rawValue(CaptureMode mode);
std::optional<CaptureMode> fromRaw(const QString& raw);
QString label(CaptureMode mode);

} // namespace CaptureModes
