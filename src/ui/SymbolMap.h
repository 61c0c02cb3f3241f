#pragma once

#include <QHash>
#include <QRectF>
#include <QString>

class QPainter;

// Symbol names drawn outside Icon's own table: each maps to a freedesktop symbolic icon, and
// carries a glyph of our own for an icon theme that lacks it.
namespace SymbolMap {

struct Symbol
{
    QString themeName;
    // Paints the glyph's shape in the painter's brush colour inside `box`.
    void (*paint)(QPainter& painter, const QRectF& box) = nullptr;
};

const QHash<QString, Symbol>& table();

} // namespace SymbolMap
