#pragma once

#include "platform/ScreenOverlay.h"

#include <QList>
#include <QPixmap>
#include <QPointer>

#include <functional>

class QScreen;

// Every screen covered by an overlay at once. Each screen is grabbed before any overlay shows,
// so no grab holds an overlay; the overlay under the pointer takes the keyboard, which overlays
// outside the window manager cannot get through focus.
class ScreenOverlays final
{
public:
    using Make = std::function<ScreenOverlay*(QScreen* screen, const QPixmap& shot)>;

    ScreenOverlays() = default;
    ~ScreenOverlays();
    ScreenOverlays(const ScreenOverlays&) = delete;
    ScreenOverlays& operator=(const ScreenOverlays&) = delete;

    // Shows one overlay per screen that could be grabbed; false, showing none, when no screen could.
    bool show(const Make& make);
    // Takes them all down; safe to call from one of their own event handlers.
    void close();
    bool shown() const { return !m_overlays.isEmpty(); }

private:
    QList<QPointer<ScreenOverlay>> m_overlays;
};
