#pragma once

#include "ui/Tween.h"

#include <QWidget>

#include <memory>

class Clock;
class ClockTimer;
class FocusTimer;

// The focus tab's countdown ring: a grey track, the arc of the phase done (from the top,
// clockwise; none while the phase is fresh) and, in its middle, the time left over the phase's
// name. The arc follows the timer over half a second, on the clock it is given.
class FocusRing : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSide = 168;
    static constexpr double kLineWidth = 6;
    static constexpr double kFollowSeconds = 0.5;

    FocusRing(FocusTimer& timer, Clock& clock, QWidget* parent = nullptr);
    ~FocusRing() override;

    // The fraction of the phase done as the timer has it, and as the arc is drawn now.
    double fractionDone() const;
    double drawnFraction() const;
    // The arc shows once any time of the phase has passed.
    bool arcShown() const;
    QColor arcColor() const;
    QString timeText() const;
    QString phaseLabel() const;
    bool animating() const { return m_frames != nullptr; }

    // "25:00", "120:00": whole minutes, however many digits, and seconds.
    static QString timeText(qint64 remaining);

    QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();
    void step();

    FocusTimer& m_timer;
    Clock& m_clock;
    Tween m_fraction;
    std::unique_ptr<ClockTimer> m_frames;
};
