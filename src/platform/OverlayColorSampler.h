#pragma once

#include "platform/ColorSampler.h"

#include <QList>
#include <QPointer>

class SamplerOverlay;

// Our own sampler, for desktops without a portal picker: each screen is grabbed first and then
// covered by a window showing the grab, with a loupe at the pointer. A left click picks the
// pixel under it; Escape dismisses the sampler.
class OverlayColorSampler final : public ColorSampler
{
    Q_OBJECT

public:
    explicit OverlayColorSampler(QObject* parent = nullptr);
    ~OverlayColorSampler() override;

protected:
    void begin() override;

private:
    void end(std::optional<QColor> color);

    QList<QPointer<SamplerOverlay>> m_overlays;
};
