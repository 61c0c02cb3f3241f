#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

// A section header of the clipboard list ("Saved for later", "Recent"): the title on the left
// and small capsule actions at the trailing end, drawn as one row of the list.
struct SectionLabel
{
    // One capsule action; a destructive one carries a tint.
    struct Action
    {
        QString title;
        std::optional<QColor> tint;
        std::function<void()> run;
    };

    static constexpr int kHeight = 28; // 20 for the label, 8 above it

    QString title;
    QList<Action> actions;

    // Where each action sits in a header row of `row`, in order.
    QList<QRectF> actionRects(const QRectF& row) const;
    // The action under `point`, or -1.
    int actionAt(const QRectF& row, const QPointF& point) const;
    void paint(QPainter& painter, const QRectF& row, int hoveredAction) const;
};
