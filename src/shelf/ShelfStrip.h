#pragma once

#include <QScrollArea>

class NotchModel;
class ShelfRow;
class ShelfSelection;

// The shelf's horizontal strip: the row of tiles scrolling sideways without scroll bars (a
// vertical wheel scrolls it sideways too), with the rubber band and the drop highlight drawn
// over it. It places the selection's viewport anchor over its visible part.
class ShelfStrip : public QScrollArea
{
    Q_OBJECT

public:
    ShelfStrip(ShelfRow* row, ShelfSelection& selection, NotchModel& model, QWidget* parent = nullptr);

    ShelfRow& row() const { return *m_row; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void paintOverlay(QPainter& painter) const;

    ShelfRow* m_row;
    ShelfSelection& m_selection;
    NotchModel& m_model;
    QWidget* m_overlay;
};
