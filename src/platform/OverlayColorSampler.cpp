/*
 * Turns the pick or cancel signal of an overlay window into the sampler's result. `begin` puts the
 * overlays up, and `end` takes them down before it reports.
 */
#include "platform/OverlayColorSampler.h"

#include "platform/SamplerOverlay.h"

OverlayColorSampler::OverlayColorSampler(QObject* parent) : ColorSampler(parent) {}

void OverlayColorSampler::begin()
{
    const bool shown = m_overlays.show([this](QScreen* screen, const QPixmap& shot) {
        auto* overlay = new SamplerOverlay(screen, shot);
        connect(overlay, &SamplerOverlay::picked, this, [this](const QColor& color) { end(color); });
        connect(overlay, &ScreenOverlay::cancelled, this, [this] { end(std::nullopt); });
        return overlay;
    });
    // With no overlay up, no signal would come to end the sampling.
    if (!shown)
        finish(std::nullopt);
}

void OverlayColorSampler::end(std::optional<QColor> color)
{
    m_overlays.close();
    // An invalid colour is reported as none.
    finish(color.has_value() && color->isValid() ? color : std::nullopt);
}
