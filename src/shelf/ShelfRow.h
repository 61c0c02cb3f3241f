#pragma once

#include "platform/Clock.h"
#include "shelf/ShelfItem.h"
#include "shelf/ShelfServices.h"
#include "shelf/ShelfTile.h"
#include "ui/Tween.h"

#include <QList>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>

class ShelfSelection;
class ShelfStore;
class ShelfTileActions;

// The row of tiles inside the shelf's strip, one painted widget for the whole shelf: it draws
// every tile, tracks which one the pointer is over by geometry alone, runs the tiles' own
// buttons and hover help, and animates tiles in, along and out when the shelf changes.
class ShelfRow : public QWidget
{
    Q_OBJECT

public:
    // Outside the tiles, on each side.
    static constexpr int kPadding = 2;
    static constexpr std::chrono::milliseconds kAnimation{200};

    ShelfRow(ShelfStore& shelf, ShelfSelection& selection, ShelfTileActions& actions, ShelfServices services,
             Clock& clock, QWidget* parent = nullptr);
    ~ShelfRow() override;

    const std::optional<QUuid>& hoveredID() const { return m_hovered; }
    // Follows the pointer at `x` in the row's tile coordinates (the first tile's left edge is
    // 0); absent when it left the row.
    void hoverAt(std::optional<double> x);
    // Tile `index` of the shelf as it is drawn now.
    ShelfTile tile(int index) const;
    // The shelf changed: the hover goes until the pointer moves again, and tiles move.
    void itemsChanged(const QList<ShelfItem>& before);
    bool animating() const { return m_timer != nullptr; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Shown
    {
        ShelfItem item;
        double from = 0; // x at the start of the animation
        double to = 0;   // x at its end
        double appearFrom = 1;
        double appearTo = 1;
    };
    struct Pressed
    {
        QUuid id;
        ShelfTile::Control control;
    };

    // The shelf's index of the tile under a row point, and the point in that tile.
    std::optional<int> tileAt(QPointF point, QPointF* local = nullptr) const;
    void perform(const ShelfItem& item, ShelfTile::Control control);
    void placeAnchor();
    void tick();
    double progress() const;

    ShelfStore& m_shelf;
    ShelfSelection& m_selection;
    ShelfTileActions& m_actions;
    ShelfServices m_services;
    Clock& m_clock;
    std::optional<QUuid> m_hovered;
    std::optional<Pressed> m_pressed;
    QList<Shown> m_shown;
    // From 0 to 1 while tiles move to where they belong.
    Tween m_progress;
    std::unique_ptr<ClockTimer> m_timer;
};
