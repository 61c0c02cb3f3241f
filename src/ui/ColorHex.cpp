/*
 * Parses exactly six hex digits, with blanks around them and one leading # allowed, into an opaque
 * colour; other input gives nullopt.
 */
#include "ui/ColorHex.h"

std::optional<QColor> colorFromHex(QStringView text)
{
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (!text.isEmpty() && blank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && blank(text.back()))
        text.chop(1);
    if (text.startsWith(QLatin1Char('#')))
        text = text.sliced(1);
    if (text.size() != 6)
        return std::nullopt;
    quint32 value = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        int digit;
        if (u >= '0' && u <= '9')
            digit = u - '0';
        else if (u >= 'a' && u <= 'f')
            digit = u - 'a' + 10;
        else if (u >= 'A' && u <= 'F')
            digit = u - 'A' + 10;
        else
            return std::nullopt;
        // Each digit moves the earlier ones up four bits: "ff8000" becomes 0xff8000, which splits
        // into 255, 128 and 0 below.
        value = value << 4 | quint32(digit);
    }
    return QColor(int(value >> 16 & 0xff), int(value >> 8 & 0xff), int(value & 0xff));
}
