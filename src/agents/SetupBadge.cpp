/*
 * Draws a warning symbol centred in a small fixed-size button; clicks go out through the
 * QAbstractButton signals.
 */
#include "agents/SetupBadge.h"

#include "ui/Icon.h"
#include "ui/Theme.h"

#include <QPainter>

const QString SetupBadge::kSymbol = QStringLiteral("exclamationmark.circle.fill");

SetupBadge::SetupBadge(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("setupBadge"));
    setFixedSize(kFrame, kFrame);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Some agents need setting up"));
    setAccessibleName(QStringLiteral("Agents that need setting up"));
}

void SetupBadge::paintEvent(QPaintEvent*)
{
    const int side = Icon::side(kSymbol, kIconSize);
    // Rendered at the screen's pixel ratio, so the pixmap can have more pixels than `side`;
    // drawing its whole rectangle into a box of logical size keeps it sharp. A side of 15 in the
    // 24 frame starts at 4.5.
    const QPixmap glyph = Icon::render(kSymbol, side, Palette::warn(), devicePixelRatioF());
    if (glyph.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    painter.drawPixmap(box, glyph, QRectF(glyph.rect()));
}
