#pragma once

#include <QColor>

// The shelf views' own colours. They equal the shared theme's, but the shelf tab, its empty
// drop target and its tiles draw from these. sRGB, opaque, each made once on first use.
namespace C {

inline const QColor& text()
{
    static const QColor colour = QColor::fromRgbF(0.96f, 0.96f, 0.96f);
    return colour;
}

inline const QColor& mute()
{
    static const QColor colour = QColor::fromRgbF(0.6f, 0.6f, 0.6f);
    return colour;
}

inline const QColor& faint()
{
    static const QColor colour = QColor::fromRgbF(0.37f, 0.37f, 0.37f);
    return colour;
}

inline const QColor& glow()
{
    static const QColor colour = QColor::fromRgbF(1.0f, 0.78f, 0.6f);
    return colour;
}

inline const QColor& ok()
{
    static const QColor colour = QColor::fromRgbF(0.44f, 0.83f, 0.6f);
    return colour;
}

} // namespace C
