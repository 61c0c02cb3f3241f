#pragma once

#include "shelf/ShelfItem.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;
struct ActionChip;

// One shelved file in the shelf's strip: its thumbnail or icon, its name, and a footer that
// shows a short note, the file's action chips or its size, in that order of precedence. While
// hovered it also shows a remove button over the thumbnail's corner. A tile does not follow
// the pointer or the selection: the strip tells it whether it is hovered and selected, and
// which items its menu acts on. Drawn by the strip, at the tile's own origin; the strip's
// selection hit-tests its controls by the same fixed sizes.
class ShelfTile
{
public:
    static constexpr int kWidth = 100;

    // What a press on a tile's controls does.
    enum class Control
    {
        remove,
        copyText,
        scanQR,
        share,
    };

    ShelfTile(ShelfItem item, bool hovering, bool selected, QList<ShelfItem> group,
              std::optional<QString> note = std::nullopt);

    // Every tile, and the row, is this tall: the footer sits 9 points above its bottom edge.
    static int height();
    static QRectF thumbnailBox() { return {10, 9, 80, 58}; }
    static QRectF removeButton() { return {78, 3, 18, 18}; }
    static QRectF nameLine() { return {7, 72, 86, nameHeight()}; }
    static QRectF footer() { return {4, double(height() - 29), 92, 20}; }

    const ShelfItem& item() const { return m_item; }
    bool hovering() const { return m_hovering; }
    bool selected() const { return m_selected; }
    const QList<ShelfItem>& group() const { return m_group; }
    const std::optional<QString>& note() const { return m_note; }

    // What the footer shows.
    enum class Footer
    {
        note,
        chips,
        size,
    };
    Footer footerShows() const;
    // The footer's chips while they show, left to right.
    QList<ActionChip> chips() const;
    // The control drawn at a tile-local point; the remove button and the chips exist only
    // while the tile is hovered.
    std::optional<Control> control(QPointF local) const;
    // The hover help at a tile-local point: a control's, else the file's path.
    QString toolTip(QPointF local) const;

    void paint(QPainter& painter, const QImage& picture) const;

private:
    static double nameHeight();
    void paintPicture(QPainter& painter, const QImage& picture) const;
    void paintFooter(QPainter& painter) const;

    ShelfItem m_item;
    bool m_hovering;
    bool m_selected;
    QList<ShelfItem> m_group;
    std::optional<QString> m_note;
};

// A small icon button of a tile's footer: 26 by 20 points on a grey capsule.
struct ActionChip
{
    static constexpr double kWidth = 26;
    static constexpr double kHeight = 20;
    static constexpr double kSpacing = 4;

    QString symbol;
    QString help;
    ShelfTile::Control action;
    QRectF frame; // tile points

    void paint(QPainter& painter) const;
};
