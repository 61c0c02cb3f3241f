#include "mascot/PipArt.h"

#include <QPainter>

#include "StandingPaths.inc"

QColor PipArt::ink()
{
    static const QColor color = QColor::fromRgbF(0.118f, 0.126f, 0.23f);
    return color;
}

QColor PipArt::creamColor()
{
    static const QColor color = QColor::fromRgbF(0.987f, 0.929f, 0.879f);
    return color;
}

QColor PipArt::shadeColor()
{
    static const QColor color = QColor::fromRgbF(0.957f, 0.846f, 0.756f);
    return color;
}

QColor PipArt::whiteColor()
{
    static const QColor color = QColor::fromRgbF(0.981f, 0.962f, 0.951f);
    return color;
}

std::array<PipArt::Eye, 2> PipArt::eyes()
{
    return {Eye{leftEye(), leftWhite(), leftPupil(), leftShine()},
            Eye{rightEye(), rightWhite(), rightPupil(), rightShine()}};
}

namespace {

// What each eye clips its pupil to, and the box its lid covers; built once.
struct EyeClip
{
    QPainterPath clip;
    QRectF white;
};

const std::array<EyeClip, 2>& eyeClips()
{
    static const std::array<EyeClip, 2> clips = [] {
        std::array<EyeClip, 2> out;
        const auto eyes = PipArt::eyes();
        for (size_t i = 0; i < eyes.size(); ++i) {
            // The white is one simple outline, so the winding rule clips to exactly its inside.
            out[i].clip = eyes[i].white.painterPath();
            out[i].clip.setFillRule(Qt::WindingFill);
            out[i].white = eyes[i].white.painterPath().boundingRect();
        }
        return out;
    }();
    return clips;
}

} // namespace

void PipArt::paint(QPainter& painter, qreal blink, QSizeF gaze)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(body().painterPath(), ink());
    painter.fillPath(cream().painterPath(), creamColor());
    painter.fillPath(shade().painterPath(), shadeColor());
    const auto all = eyes();
    for (size_t i = 0; i < all.size(); ++i) {
        const Eye& eye = all[i];
        const EyeClip& clip = eyeClips()[i];
        painter.fillPath(eye.ring.painterPath(), ink());
        painter.fillPath(eye.white.painterPath(), whiteColor());
        painter.save();
        painter.setClipPath(clip.clip, Qt::IntersectClip);
        painter.save();
        painter.translate(gaze.width(), gaze.height());
        painter.fillPath(eye.pupil.painterPath(), ink());
        painter.fillPath(eye.shine.painterPath(), whiteColor());
        painter.restore();
        if (blink > 0.02) {
            // The lid comes down from the top of the white, with an ink edge along its lower side;
            // it does not follow the gaze.
            const QRectF& white = clip.white;
            painter.fillRect(QRectF(white.left(), white.top(), white.width(), white.height() * blink),
                             creamColor());
            painter.fillRect(
                QRectF(white.left(), white.top() + white.height() * blink - 0.014, white.width(), 0.02),
                ink());
        }
        painter.restore();
    }
    painter.restore();
}
