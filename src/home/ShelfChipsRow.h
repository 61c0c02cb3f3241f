#pragma once

#include "platform/Clock.h"
#include "shelf/ShelfItem.h"

#include <QList>
#include <QPoint>
#include <QUuid>
#include <QWidget>

#include <optional>

class NotchModel;
class NotchSpring;
class ShelfStore;

// The home tab's three newest shelf files as small chips that can be dragged straight out of the
// notch. The chip under the pointer grows a little and brightens its border; which one that is
// follows the pointer across the row, gaps included.
class ShelfChipsRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kChip = 40;
    static constexpr int kSpacing = 6;
    static constexpr int kShown = 3;
    // Room around the chips for a hovered one to grow into; the chips start this far in.
    static constexpr int kBleed = 2;
    static constexpr double kHoverScale = 1.08;

    ShelfChipsRow(NotchModel& model, ShelfStore& shelf, Clock& clock, QWidget* parent = nullptr);
    ~ShelfChipsRow() override;

    // The chip at `x` in the chips' own coordinates, for `count` chips: none in a gap or past
    // the last one.
    static std::optional<int> chipAt(double x, int count);

    QList<ShelfItem> chips() const;
    // The chips alone, without the room around them, in this widget's coordinates.
    QRect chipsRect() const;
    QRect chipRect(int index) const;
    std::optional<QUuid> hovered() const { return m_hovered; }
    // How far chip `index` has grown toward its hovered look, 0 to 1.
    double hoverAmount(int index) const;
    bool animating() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void hoveredChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void itemsChanged();
    void hoverAt(const QPoint& pos);
    void setHovered(std::optional<QUuid> id);
    void startDrag(const ShelfItem& item);
    void paintChip(QPainter& painter, const ShelfItem& item, const QRectF& rect, double hover);

    NotchModel& m_model;
    ShelfStore& m_shelf;
    NotchSpring* m_spring;
    std::optional<QUuid> m_hovered;
    std::optional<int> m_pressed;
    QPoint m_pressAt;
};
