#include "platform/OverlayColorSampler.h"

#include "platform/SamplerOverlay.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

OverlayColorSampler::OverlayColorSampler(QObject* parent) : ColorSampler(parent) {}

OverlayColorSampler::~OverlayColorSampler()
{
    for (const QPointer<SamplerOverlay>& overlay : std::as_const(m_overlays))
        delete overlay.data();
}

void OverlayColorSampler::begin()
{
    // Every screen is grabbed before any overlay shows, so no grab holds an overlay.
    QList<QPair<QScreen*, QPixmap>> shots;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QPixmap shot = screen->grabWindow(0);
        if (!shot.isNull())
            shots.append({screen, shot});
    }
    if (shots.isEmpty()) {
        finish(std::nullopt);
        return;
    }
    SamplerOverlay* underPointer = nullptr;
    for (const auto& [screen, shot] : shots) {
        auto* overlay = new SamplerOverlay(screen, shot);
        connect(overlay, &SamplerOverlay::picked, this, [this](const QColor& color) { end(color); });
        connect(overlay, &SamplerOverlay::cancelled, this, [this] { end(std::nullopt); });
        m_overlays.append(overlay);
        overlay->show();
        if (!underPointer || screen->geometry().contains(QCursor::pos(screen)))
            underPointer = overlay;
    }
    // The overlays bypass the window manager, so the keys are taken by a grab instead of focus.
    underPointer->raise();
    underPointer->activateWindow();
    underPointer->grabKeyboard();
}

void OverlayColorSampler::end(std::optional<QColor> color)
{
    for (const QPointer<SamplerOverlay>& overlay : std::as_const(m_overlays)) {
        if (!overlay)
            continue;
        overlay->releaseKeyboard();
        overlay->hide();
        overlay->deleteLater();
    }
    m_overlays.clear();
    finish(color.has_value() && color->isValid() ? color : std::nullopt);
}
