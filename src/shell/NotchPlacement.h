#pragma once

#include "notch/NotchGeometry.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where the panel goes and which parts of the screen count as the notch. Global coordinates
// in logical pixels, origin at the top left, y growing downward.
namespace NotchPlacement {

constexpr double kPanelWidth = 780;
constexpr double kPanelSpareBelow = 40;

// The panel at the top centre of a screen, tall enough for the open notch.
QRectF panelFrame(const QRectF& screen, QSizeF notchSize, double openHeight);
// The area that counts as over the notch showing `shown` (its size for the state it shows);
// it reaches 4 points above the screen's top edge.
QRectF hotRect(const QRectF& screen, QSizeF shown, bool open);
// The wider area that catches a file drag while the notch is not open.
QRectF dropZone(const QRectF& screen, double notchHeight);
// Whether `point` lies in `rect`, its right and bottom edges excluded.
bool contains(const QRectF& rect, QPointF point);

// The first screen whose frame holds `point`, or -1.
int screenAt(const QList<ScreenInfo>& screens, QPointF point);
// Whether the notch may live on screen `index`: the same index, or -1 when it may not.
int allowed(const QList<ScreenInfo>& screens, int index, bool drawnNotch);

} // namespace NotchPlacement
