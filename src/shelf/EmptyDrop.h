#pragma once

#include "platform/Clock.h"
#include "ui/Tween.h"

#include <QWidget>

#include <memory>

// What the shelf tab shows while the shelf is empty: a wide invitation to drop files, which
// lights up, its tray sinking and swelling a little, while files are dragged over the notch.
class EmptyDrop : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kResponse = 0.3;
    static constexpr double kDampingFraction = 0.7;
    static constexpr int kMinimumHeight = 96;

    explicit EmptyDrop(Clock& clock, QWidget* parent = nullptr);

    bool targeted() const { return m_targeted; }
    void setTargeted(bool targeted);
    // How far the look has gone toward "targeted", 0 to 1 (a spring may overshoot it a little).
    double progress() const;
    bool animating() const;

    QString title() const;
    static QString line();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void tick();

    Clock& m_clock;
    bool m_targeted = false;
    Tween m_look;
    std::unique_ptr<ClockTimer> m_timer;
};
