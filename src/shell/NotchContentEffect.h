#pragma once

#include "shell/NotchContentTransition.h"

#include <QGraphicsEffect>

// Draws a view faded, scaled about its top centre and blurred, for content that enters or
// leaves the notch.
class NotchContentEffect : public QGraphicsEffect
{
    Q_OBJECT

public:
    using QGraphicsEffect::QGraphicsEffect;

    const NotchContentTransition::Frame& frame() const { return m_frame; }
    void setFrame(const NotchContentTransition::Frame& frame);

protected:
    void draw(QPainter* painter) override;

private:
    NotchContentTransition::Frame m_frame;
};
