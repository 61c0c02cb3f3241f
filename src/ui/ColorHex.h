#pragma once

#include <QColor>
#include <QStringView>

#include <optional>

// A colour from six hexadecimal digits, with or without one leading "#" and with spaces or tabs
// around them; none for anything else (colour names, three digits, "0x", signs, line breaks).
std::optional<QColor> colorFromHex(QStringView text);
