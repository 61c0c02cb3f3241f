#pragma once

#include "platform/Clock.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <chrono>
#include <memory>

// The small equaliser beside a playing track: four bars 3 points wide that rise and fall
// once a second, each a little behind the one before. The heights follow the clock alone, so
// two sets of bars shown together move in step. Redraws at most twelve times a second, only
// while playing and shown; at rest the bars lie at their lowest.
class LevelBars : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kFrame{84}; // no more than 12 redraws a second
    static constexpr int kWidth = 18;                       // four bars of 3 and three gaps of 2
    static constexpr int kHeight = 14;

    LevelBars(const QColor& color, bool playing, Clock& clock = Clock::system(), QWidget* parent = nullptr);
    ~LevelBars() override;

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    bool playing() const { return m_playing; }
    void setPlaying(bool playing);
    bool ticking() const { return m_timer != nullptr; }

    // The four heights now, left to right.
    QList<double> heights() const;
    // The heights `t` seconds after 1 January 2001 (UTC).
    static QList<double> heights(bool playing, double t);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateTicking();

    Clock& m_clock;
    QColor m_color;
    bool m_playing;
    std::unique_ptr<ClockTimer> m_timer;
};
