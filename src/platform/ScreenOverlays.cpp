/*
 * Grabs the screens, builds an overlay for each grab through the caller's make function, and hands
 * one of them the keyboard. The list holds QPointers, so an overlay deleted elsewhere reads as
 * null in close and in the destructor.
 */
#include "platform/ScreenOverlays.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

ScreenOverlays::~ScreenOverlays()
{
    for (const QPointer<ScreenOverlay>& overlay : std::as_const(m_overlays))
        delete overlay.data();
}

bool ScreenOverlays::show(const Make& make)
{
    close();
    QList<QPair<QScreen*, QPixmap>> shots;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QPixmap shot = screen->grabWindow(0);
        if (!shot.isNull())
            shots.append({screen, shot});
    }
    ScreenOverlay* underPointer = nullptr;
    for (const auto& [screen, shot] : std::as_const(shots)) {
        ScreenOverlay* overlay = make(screen, shot);
        m_overlays.append(overlay);
        overlay->show();
        // The first overlay stands in until one whose screen holds the pointer is found.
        if (!underPointer || screen->geometry().contains(QCursor::pos(screen)))
            underPointer = overlay;
    }
    if (!underPointer)
        return false;
    underPointer->raise();
    underPointer->activateWindow();
    underPointer->grabKeyboard();
    return true;
}

void ScreenOverlays::close()
{
    for (const QPointer<ScreenOverlay>& overlay : std::as_const(m_overlays)) {
        if (!overlay)
            continue;
        overlay->releaseKeyboard();
        overlay->hide();
        // Deferred, because the call may come from this overlay's own event handler, which must
        // return to a live object.
        overlay->deleteLater();
    }
    m_overlays.clear();
}
