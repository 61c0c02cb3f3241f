/*
 * Passes one answer from begin() back to the caller of start(), through finish() directly or
 * through handOver() to another sampler. Both empty m_done first, which makes any later answer a
 * no-op.
 */
#include "platform/ColorSampler.h"

#include "platform/OverlayColorSampler.h"
#include "platform/PortalColorSampler.h"

#include <utility>

ColorSampler::ColorSampler(QObject* parent) : QObject(parent) {}

void ColorSampler::start(Done done)
{
    m_done = std::move(done);
    begin();
}

ColorSampler* ColorSampler::create()
{
    return new PortalColorSampler([] { return new OverlayColorSampler; });
}

void ColorSampler::finish(std::optional<QColor> color)
{
    if (!m_done)
        return;
    const Done done = std::exchange(m_done, {});
    deleteLater();
    done(color);
}

void ColorSampler::handOver(const Factory& next)
{
    if (!m_done)
        return;
    // The callback moves on to the next sampler, so it still runs just once.
    Done done = std::exchange(m_done, {});
    deleteLater();
    if (ColorSampler* sampler = next ? next() : nullptr)
        sampler->start(std::move(done));
    else
        done(std::nullopt);
}
