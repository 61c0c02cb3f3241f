/*
 * Draws the timer's state as an arc with text and eases the arc toward each new fraction. A timer
 * change reaches follow(), which retargets the tween and, if needed, starts a frame timer on the
 * clock; step() repaints until the tween settles and then drops that timer. While the ring is
 * hidden no frames run and the tween jumps instead. Text and colour are read from the timer at
 * paint time, so only the arc's length lags behind.
 */
#include "focus/FocusRing.h"

#include "focus/FocusTimer.h"
#include "platform/Clock.h"
#include "ui/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

constexpr auto kFrame = 16ms;

QFont timeFont()
{
    QFont font = Theme::monospacedDigits(38, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -1);
    return font;
}

} // namespace

FocusRing::FocusRing(FocusTimer& timer, Clock& clock, QWidget* parent)
    : QWidget(parent), m_timer(timer), m_clock(clock), m_fraction(Tween::linear(kFollowSeconds, fractionDone()))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(kSide, kSide);
    connect(&m_timer, &FocusTimer::changed, this, &FocusRing::follow);
}

FocusRing::~FocusRing() = default;

double FocusRing::fractionDone() const
{
    // The floor of 1 keeps an empty phase from dividing by zero. With 1125 of 1500 seconds left
    // the result is 0.25; it goes negative if more time is left than the phase has.
    return 1.0 - double(m_timer.remaining()) / double(std::max<qint64>(m_timer.total(), 1));
}

double FocusRing::drawnFraction() const
{
    return m_fraction.value(m_clock.elapsed());
}

bool FocusRing::arcShown() const
{
    // Asks the timer rather than the tween, so a reset removes the arc at once even while the
    // tween is still easing back to 0.
    return double(m_timer.remaining()) / double(std::max<qint64>(m_timer.total(), 1)) < 1;
}

QColor FocusRing::arcColor() const
{
    return m_timer.phase() == FocusPhase::focus ? Theme::live() : Theme::breakTint();
}

QString FocusRing::timeText(qint64 remaining)
{
    remaining = std::max<qint64>(remaining, 0);
    return QString::asprintf("%02lld:%02lld", remaining / 60, remaining % 60);
}

QString FocusRing::timeText() const
{
    return timeText(m_timer.remaining());
}

QString FocusRing::phaseLabel() const
{
    // A stopped phase with its full time left keeps its own name; "Paused" needs some of it to
    // have run.
    if (!m_timer.running() && !m_timer.isFresh())
        return QStringLiteral("Paused");
    switch (m_timer.phase()) {
    case FocusPhase::focus: return QStringLiteral("Focus");
    case FocusPhase::shortBreak: return QStringLiteral("Break");
    case FocusPhase::longBreak: return QStringLiteral("Long break");
    }
    return {};
}

void FocusRing::follow()
{
    const double target = fractionDone();
    if (!isVisible()) {
        m_fraction.jumpTo(target);
        update();
        return;
    }
    m_fraction.animateTo(target, m_clock.elapsed());
    // A change that lands mid-animation keeps the frame timer already running.
    if (m_fraction.moving(m_clock.elapsed()) && !m_frames)
        m_frames = m_clock.every(kFrame, [this] { step(); });
    update();
}

void FocusRing::step()
{
    update();
    if (!m_fraction.moving(m_clock.elapsed()))
        m_frames.reset(); // last: this ends the running timer
}

void FocusRing::showEvent(QShowEvent* event)
{
    m_fraction.jumpTo(fractionDone());
    QWidget::showEvent(event);
}

void FocusRing::hideEvent(QHideEvent* event)
{
    m_frames.reset();
    m_fraction.jumpTo(fractionDone());
    QWidget::hideEvent(event);
}

void FocusRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen straddles the circle's edge, so half its width is taken off each side to keep the
    // stroke inside the widget.
    const double inset = kLineWidth / 2;
    const QRectF circle = QRectF(rect()).adjusted(inset, inset, -inset, -inset);

    painter.setPen(QPen(Theme::grey(0.11), kLineWidth, Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);

    if (arcShown()) {
        // Qt counts sixteenths of a degree anticlockwise from three o'clock: start at twelve
        // and sweep a negative span to grow clockwise.
        const double fraction = std::clamp(std::max(drawnFraction(), 0.001), 0.0, 1.0);
        painter.setPen(QPen(arcColor(), kLineWidth, Qt::SolidLine, Qt::RoundCap));
        // The floor of 0.001 still sweeps 6 sixteenths (0.001 * 5760 = 5.76, rounded), so the
        // round caps show a dot from the start; a quarter done sweeps 1440.
        painter.drawArc(circle, 90 * 16, -int(std::lround(fraction * 360 * 16)));
    }

    const QFont time = timeFont();
    const QFont label = Theme::font(13);
    const double timeHeight = QFontMetricsF(time).height();
    const double labelHeight = QFontMetricsF(label).height();
    const double top = (height() - timeHeight - 2 - labelHeight) / 2;
    painter.setFont(time);
    painter.setPen(Theme::text());
    painter.drawText(QRectF(0, top, width(), timeHeight), Qt::AlignCenter, timeText());
    painter.setFont(label);
    painter.setPen(Theme::mute());
    painter.drawText(QRectF(0, top + timeHeight + 2, width(), labelHeight), Qt::AlignCenter, phaseLabel());
}
