/*
 * Supplies the interface's fonts and its fixed colours. Both monospaced functions build on
 * Theme::font() for size and weight, and the colour accessors return references to function-local
 * statics, which stay valid until the program's static objects are destroyed.
 */
#include "ui/Theme.h"

#include <QFontDatabase>

#include <algorithm>
#include <cmath>

namespace {
QColor rgb(double r, double g, double b)
{
    return QColor::fromRgbF(float(r), float(g), float(b));
}
} // namespace

QColor Theme::grey(double white)
{
    return rgb(white, white, white);
}

// The family list is made once, on the first call, which must come after the application object
// exists because it queries the font database. A later change of the desktop font is not picked
// up.
QFont Theme::font(double size, QFont::Weight weight)
{
    // Inter has a true medium face; the desktop's sans (often DejaVu Sans, which has none and
    // draws every medium as regular) stands behind it.
    static const QStringList families{QStringLiteral("Inter"),
                                      QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()};
    QFont font;
    font.setFamilies(families);
    // Sizes are whole pixels and Qt requires more than zero: 12.5 becomes 13, and 0.3 becomes 1.
    font.setPixelSize(std::max(1, int(std::lround(size))));
    font.setWeight(weight);
    return font;
}

QFont Theme::monospacedDigits(double size, QFont::Weight weight)
{
    // Qt 6.4 cannot ask a font for tabular figures; a monospaced face keeps digits aligned.
    return monospaced(size, weight);
}

QFont Theme::monospaced(double size, QFont::Weight weight)
{
    QFont font = Theme::font(size, weight);
    font.setStyleHint(QFont::Monospace);
    // Replaces the families set by Theme::font(); the rounded size and the weight stay.
    font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    return font;
}

// Each colour is built once, on first use.
#define KESTRUM_COLOUR(ns, name, value)                                                                      \
    const QColor& ns::name()                                                                                 \
    {                                                                                                        \
        static const QColor colour = value;                                                                  \
        return colour;                                                                                       \
    }

// Theme and Palette each hold their own copy of the colours they share, such as text and live, so
// a change to one must be repeated in the other to keep them equal.
KESTRUM_COLOUR(Theme, text, grey(0.96))
KESTRUM_COLOUR(Theme, mute, grey(0.60))
KESTRUM_COLOUR(Theme, faint, grey(0.37))
KESTRUM_COLOUR(Theme, raised, grey(0.115))
KESTRUM_COLOUR(Theme, hover, grey(0.07))
KESTRUM_COLOUR(Theme, chip, grey(0.17))
KESTRUM_COLOUR(Theme, glow, rgb(1, 0.78, 0.60))
KESTRUM_COLOUR(Theme, ok, rgb(0.44, 0.83, 0.60))
KESTRUM_COLOUR(Theme, live, rgb(1, 0.62, 0.35))
KESTRUM_COLOUR(Theme, danger, rgb(1, 0.45, 0.40))
KESTRUM_COLOUR(Theme, breakTint, rgb(0.45, 0.78, 0.95))

KESTRUM_COLOUR(Palette, text, Theme::grey(0.96))
KESTRUM_COLOUR(Palette, mute, Theme::grey(0.60))
KESTRUM_COLOUR(Palette, faint, Theme::grey(0.37))
KESTRUM_COLOUR(Palette, live, rgb(1, 0.62, 0.35))
KESTRUM_COLOUR(Palette, agent, rgb(0.73, 0.65, 1))
KESTRUM_COLOUR(Palette, warn, rgb(1, 0.71, 0.28))

#undef KESTRUM_COLOUR
