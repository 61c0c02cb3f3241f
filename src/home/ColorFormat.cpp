/*
 * Turns colours into hex texts and hex texts into the notation to be copied. A text loses its
 * first character, is parsed as a number and split into three bytes, which are then printed as RGB
 * or converted to HSL. Nothing here keeps state between calls apart from the constant list of
 * formats, whose order other code can rely on when it lays out rows.
 */
#include "home/ColorFormat.h"

#include "core/RawValues.h"

#include <QTextBoundaryFinder>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// A signed 64-bit hexadecimal number with an optional sign and nothing else: no "0x", no spaces.
std::optional<qint64> parseHex(QStringView text)
{
    qsizetype at = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        at = 1;
    }
    // Empty text and a lone sign are not numbers.
    if (at == text.size())
        return std::nullopt;
    // The negative side reaches one further: 2^63 is allowed only with a minus.
    const quint64 limit = negative ? quint64(1) << 63 : quint64(std::numeric_limits<qint64>::max());
    quint64 magnitude = 0;
    for (; at < text.size(); ++at) {
        const int digit = hexDigit(text[at]);
        // Tests for overflow before multiplying: past this bound, magnitude * 16 + digit would
        // exceed the limit.
        if (digit < 0 || magnitude > (limit - quint64(digit)) / 16)
            return std::nullopt;
        magnitude = magnitude * 16 + quint64(digit);
    }
    // Negated while still unsigned, so 2^63 wraps to the smallest qint64 without signed overflow.
    return negative ? qint64(0 - magnitude) : qint64(magnitude);
}

// The text after its first character, a character being what the reader sees as one.
QStringView afterFirstCharacter(const QString& text)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    const qsizetype next = graphemes.toNextBoundary();
    // An empty text has no next boundary (-1) and gives an empty view.
    return next < 0 ? QStringView() : QStringView(text).mid(next);
}

long rounded(double value)
{
    return std::lround(value); // halves away from zero
}

QString hsl(int red, int green, int blue)
{
    const double r = red / 255.0, g = green / 255.0, b = blue / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double lightness = (max + min) / 2;
    double hue = 0;
    double saturation = 0;
    // Greys have no hue, and d would be zero as a divisor, so both values stay 0.
    if (max != min) {
        const double d = max - min;
        saturation = lightness > 0.5 ? d / (2 - max - min) : d / (max + min);
        double sector;
        if (r == max)
            sector = (g - b) / d + (g < b ? 6 : 0);
        else if (g == max)
            sector = (b - r) / d + 2;
        else
            sector = (r - g) / d + 4;
        // Each sector spans 60 degrees. #FF9F5A has red as its maximum: (159 - 90) / 165 = 0.418,
        // so the hue is 25 and the result is hsl(25, 100%, 68%).
        hue = sector / 6 * 360;
    }
    return QStringLiteral("hsl(%1, %2%, %3%)")
        .arg(rounded(hue))
        .arg(rounded(saturation * 100))
        .arg(rounded(lightness * 100));
}

} // namespace

namespace ColorFormats {

const QList<ColorFormat>& all()
{
    static const QList<ColorFormat> formats{ColorFormat::hex, ColorFormat::rgb, ColorFormat::hsl};
    return formats;
}

QString rawValue(ColorFormat format)
{
    switch (format) {
    case ColorFormat::hex:
        return QStringLiteral("HEX");
    case ColorFormat::rgb:
        return QStringLiteral("RGB");
    case ColorFormat::hsl:
        return QStringLiteral("HSL");
    }
    return {};
}

std::optional<ColorFormat> fromRaw(const QString& raw)
{
    return caseWithRawValue(all(), rawValue, raw);
}

QString text(ColorFormat format, const QString& hex)
{
    if (format == ColorFormat::hex)
        return hex;
    // Only the low 24 bits count below: FF9F5A splits into 255, 159 and 90.
    const qint64 value = parseHex(afterFirstCharacter(hex)).value_or(0);
    const int red = int((value >> 16) & 0xFF);
    const int green = int((value >> 8) & 0xFF);
    const int blue = int(value & 0xFF);
    if (format == ColorFormat::rgb)
        return QStringLiteral("rgb(%1, %2, %3)").arg(red).arg(green).arg(blue);
    return hsl(red, green, blue);
}

std::optional<QString> hexString(const QColor& color)
{
    if (!color.isValid())
        return std::nullopt;
    const QColor srgb = color.toRgb();
    const auto byte = [](float component) { return rounded(double(component) * 255); };
    // The rounded values are long, which the "l" in the format requires.
    return QString::asprintf("#%02lX%02lX%02lX", byte(srgb.redF()), byte(srgb.greenF()), byte(srgb.blueF()));
}

} // namespace ColorFormats
