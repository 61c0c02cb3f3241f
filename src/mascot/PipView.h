#pragma once

#include "mascot/PipMood.h"
#include "platform/Clock.h"

#include <QSizeF>
#include <QWidget>

#include <array>
#include <memory>

class PipBleed;
struct PipPose;

// Pip at a given width in a given mood, animated from the clock while it is active and shown.
// The widget is the frame rounded up to whole pixels, the drawing centred in it at the exact
// scale; swaying and rising pieces paint into a transparent margin around it, never cut.
class PipView : public QWidget
{
    Q_OBJECT

public:
    // The standing figure's idle motion at one instant.
    struct Idle
    {
        qreal blink = 0;   // 0 open to 1 closed
        QSizeF gaze{0, 0}; // pupil offset in figure units, right and down
        qreal hop = 0;     // 0 on the ground to 1 at the top of a hop

        static Idle at(double t);
        // The glance targets; two of the six are the rest position.
        static const std::array<QSizeF, 6>& gazes();
    };

    PipView(PipMood mood, qreal width, bool active, QWidget* parent = nullptr,
            Clock& clock = Clock::system());
    ~PipView() override;

    PipMood mood() const { return m_mood; }
    void setMood(PipMood mood);
    qreal pipWidth() const { return m_width; }
    bool isActive() const { return m_active; }
    void setActive(bool active);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The frame of a mood at a width, in points: fractional, the widget rounds it up.
    static QSizeF frameSize(PipMood mood, qreal width);
    // The pose shown for a mood; none for the still mood, which shows the standing figure.
    static const PipPose* pose(PipMood mood);
    static QString label(PipMood mood);
    // The clock's time as the motion reads it: seconds since 2001-01-01 00:00 UTC.
    static double timeOf(const QDateTime& time);
    // How far a frame may paint outside itself, in points.
    static QMarginsF bleed(PipMood mood, qreal width);
    // Paints one frame of the mood at time t, the frame's top left at the painter's origin.
    static void paintFrame(QPainter& painter, PipMood mood, qreal width, double t);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    static void drawStanding(QPainter& painter, const Idle& idle);
    static void draw(QPainter& painter, const PipPose& pose, PipMood mood, double t);

    void paintPip(QPainter& painter) const;
    void tick();
    void followState();
    void applySize();

    Clock& m_clock;
    PipMood m_mood;
    qreal m_width;
    bool m_active;
    double m_time = 0; // the instant shown; held while inactive
    PipBleed* m_bleed = nullptr;
    std::unique_ptr<ClockTimer> m_timer;
};
