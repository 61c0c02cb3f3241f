#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// The notations a colour can be copied in. Colours travel as hex texts: "#" and six upper-case
// hexadecimal digits for red, green and blue.
enum class ColorFormat
{
    hex,
    rgb,
    hsl,
};

namespace ColorFormats {

const QList<ColorFormat>& all();
// "HEX", "RGB", "HSL": also the row labels.
QString rawValue(ColorFormat format);
// Exactly the three raw values.
std::optional<ColorFormat> fromRaw(const QString& raw);

// The colour of a hex text in `format`. HEX gives the text back unchanged; for the others the
// text after its first character is read as a hexadecimal number, and anything that does not
// read as one counts as black.
QString text(ColorFormat format, const QString& hex);

// The colour as a hex text, in sRGB, alpha left out; nothing for an invalid colour.
std::optional<QString> hexString(const QColor& color);

} // namespace ColorFormats
