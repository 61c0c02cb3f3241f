/*
 * Derives the panel's place and the areas that react to the pointer or a file drag from a screen's
 * rectangle, centred on its width and tied to its top edge. Screens are picked by their index in
 * the list, with -1 for none.
 */
#include "shell/NotchPlacement.h"

#include <algorithm>

namespace NotchPlacement {

namespace {
constexpr double kAboveTop = 4;
constexpr double kDropWidth = 720;
constexpr double kDropDepth = 110;
} // namespace

QRectF panelFrame(const QRectF& screen, QSizeF notchSize, double openHeight)
{
    const double height = std::max(32.0, notchSize.height()) + openHeight + kPanelSpareBelow;
    return {screen.center().x() - kPanelWidth / 2, screen.top(), kPanelWidth, height};
}

QRectF hotRect(const QRectF& screen, QSizeF shown, bool open)
{
    const double width = shown.width() + (open ? 20 : 28);
    const double height = shown.height() + (open ? 6 : 4);
    // The height grows by what the top moves up: a closed notch of 200 by 32 gives a width of 228,
    // from 4 above the edge to 36 below.
    return {screen.center().x() - width / 2, screen.top() - kAboveTop, width, height + kAboveTop};
}

QRectF dropZone(const QRectF& screen, double notchHeight)
{
    return {screen.center().x() - kDropWidth / 2, screen.top() - kAboveTop, kDropWidth,
            notchHeight + kDropDepth + kAboveTop};
}

bool contains(const QRectF& rect, QPointF point)
{
    return point.x() >= rect.left() && point.x() < rect.left() + rect.width() && point.y() >= rect.top() &&
           point.y() < rect.top() + rect.height();
}

int screenAt(const QList<ScreenInfo>& screens, QPointF point)
{
    for (int i = 0; i < screens.size(); ++i) {
        if (contains(screens[i].frame, point))
            return i;
    }
    return -1;
}

int allowed(const QList<ScreenInfo>& screens, int index, bool drawnNotch)
{
    if (index < 0 || index >= screens.size())
        return -1;
    if (drawnNotch || screens[index].topInset > 0)
        return index;
    const bool anyNotched =
        std::any_of(screens.begin(), screens.end(), [](const ScreenInfo& screen) { return screen.topInset > 0; });
    // A screen without an inset is refused only if another has one, so with the drawn notch off
    // and no notched screen, the index still passes.
    return anyNotched ? -1 : index;
}

} // namespace NotchPlacement
