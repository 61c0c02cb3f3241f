#pragma once

#include <QGraphicsEffect>
#include <QMarginsF>

#include <functional>

// Lets a widget paint a little outside its own rectangle: the layout sees the widget's size,
// the painting gets a transparent margin around it. The widget's own painting is replaced by
// `paint`, called in the widget's coordinates.
class PipBleed : public QGraphicsEffect
{
    Q_OBJECT

public:
    PipBleed(std::function<QMarginsF()> margins, std::function<void(QPainter&)> paint,
             QObject* parent = nullptr);

    QRectF boundingRectFor(const QRectF& rect) const override;
    // To be called when the margins change.
    void marginsChanged() { updateBoundingRect(); }

protected:
    void draw(QPainter* painter) override;

private:
    std::function<QMarginsF()> m_margins;
    std::function<void(QPainter&)> m_paint;
};
