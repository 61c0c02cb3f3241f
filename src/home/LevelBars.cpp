/*
 * Paints four bars whose heights are a pure function of the clock's time. The timer carries no
 * animation state: its ticks only ask for a repaint, and painting works the heights out anew. Both
 * a change of playing and a show or hide pass through updateTicking(), which keeps the timer in
 * step with them.
 */
#include "home/LevelBars.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimeZone>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPhases[] = {0.0, 0.3, 0.6, 0.15}; // fractions of one cycle, left to right
constexpr double kBarWidth = 3;
constexpr double kGap = 2;
constexpr double kLowest = 4;
constexpr double kRise = 10;

} // namespace

LevelBars::LevelBars(const QColor& color, bool playing, Clock& clock, QWidget* parent)
    : QWidget(parent), m_clock(clock), m_color(color), m_playing(playing)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(kWidth, kHeight);
}

LevelBars::~LevelBars() = default;

void LevelBars::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void LevelBars::setPlaying(bool playing)
{
    if (playing == m_playing)
        return;
    m_playing = playing;
    updateTicking();
    update();
}

void LevelBars::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateTicking();
}

void LevelBars::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updateTicking();
}

void LevelBars::updateTicking()
{
    const bool ticking = m_playing && isVisible();
    // Nothing to do when the timer already matches; without this, a repeated show would restart
    // it.
    if (ticking == (m_timer != nullptr))
        return;
    if (ticking)
        m_timer = m_clock.every(kFrame, [this] { update(); });
    else
        m_timer.reset();
}

// The sine is shifted from -1..1 to 0..1, so heights run from 4 to 14, the widget's full height.
// At t = 0 the first bar has sin 0 = 0 and stands at 4 + 10 / 2 = 9.
QList<double> LevelBars::heights(bool playing, double t)
{
    QList<double> result;
    for (double phase : kPhases)
        result.append(playing ? kLowest + kRise * (std::sin(2 * std::numbers::pi * (t + phase)) + 1) / 2 : kLowest);
    return result;
}

QList<double> LevelBars::heights() const
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return heights(m_playing, double(reference.msecsTo(m_clock.now())) / 1000.0);
}

void LevelBars::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    const QList<double> bars = heights();
    for (int i = 0; i < bars.size(); ++i) {
        // Bars start at x 0, 5, 10 and 15, so the last ends at 18, the widget's width. Each is
        // centred vertically and grows both ways.
        const QRectF bar(i * (kBarWidth + kGap), (height() - bars[i]) / 2, kBarWidth, bars[i]);
        painter.drawRoundedRect(bar, kBarWidth / 2, kBarWidth / 2);
    }
}
