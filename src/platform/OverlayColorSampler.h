#pragma once

#include "platform/ColorSampler.h"
#include "platform/ScreenOverlays.h"

// Our own sampler, for desktops without a portal picker: each screen is grabbed first and then
// covered by a window showing the grab, with a loupe at the pointer. A left click picks the
// pixel under it; Escape dismisses the sampler.
class OverlayColorSampler final : public ColorSampler
{
    Q_OBJECT

public:
    explicit OverlayColorSampler(QObject* parent = nullptr);

protected:
    void begin() override;

private:
    void end(std::optional<QColor> color);

    ScreenOverlays m_overlays;
};
