/*
 * Shows an animated figure whose motion is computed from the clock's time, not accumulated from
 * frame to frame. A tick stores the time in m_time and asks for a repaint; the bleed effect then
 * paints through paintPip, which hands mood, width and time to paintFrame. That draws either the
 * standing figure with its idle motion or a pose moved by PipMotion. Showing, hiding and
 * activating all go through followState, which alone creates and drops the timer.
 */
#include "mascot/PipView.h"

#include "mascot/PipArt.h"
#include "mascot/PipBleed.h"
#include "mascot/PipMotion.h"
#include "mascot/PipPose.h"

#include <QPainter>
#include <QTimeZone>

#include <cmath>
#include <numbers>

using namespace std::chrono_literals;

namespace {

constexpr double pi = std::numbers::pi;
// The frame of a pose: 0.08 units on each side, 0.22 above for pieces that rise, none below.
constexpr qreal sideMargin = 0.08;
constexpr qreal topMargin = 0.22;
// The still frame holds the figure 0.06 units below its top; a hop lifts it 0.05.
constexpr qreal standingHeight = 0.9926;
// Room around a frame for a sway or a piece that passes its margins, in pose units.
constexpr qreal bleedUnits = 0.1;

double frac(double y)
{
    return y - std::floor(y);
}

// A repeatable scatter of values from 0 to 1: the same window number gives the same result, so
// blinks, glances and hops need no stored random state.
double hash(double x)
{
    return frac(std::sin(x) * 43758.5453);
}

// Points per pose unit. The reading pose, 729 wide, gets 729 * 100 / 950 = 76.74 at width 100,
// which keeps poses in proportion to each other.
qreal unitWidth(const PipPose& pose, qreal width)
{
    return pose.pixelWidth * width / 950;
}

} // namespace

const std::array<QSizeF, 6>& PipView::Idle::gazes()
{
    static const std::array<QSizeF, 6> targets{QSizeF(0, 0),         QSizeF(0, 0),
                                               QSizeF(-0.05, 0.005), QSizeF(-0.03, 0.045),
                                               QSizeF(0.005, 0.05),  QSizeF(-0.055, 0.04)};
    return targets;
}

PipView::Idle PipView::Idle::at(double t)
{
    Idle idle;
    // One blink of 0.2 s somewhere in every 5 s window.
    const double n = std::floor(t / 5);
    // Starts between 0.6 and 4.2 s, so the blink is over by 4.4 s and is never cut by the end of
    // its window.
    const double blinkStart = 0.6 + 3.6 * hash(12.9898 * n + 78.233);
    const double u = t - 5 * n - blinkStart;
    if (u > 0 && u < 0.2)
        idle.blink = std::sin(pi * u / 0.2);

    // A new glance target every 6 s, reached in half a second from the previous window's.
    const double m = std::floor(t / 6);
    auto target = [](double window) {
        // A negative tiny enough can make the hash round to exactly 1; the floor is then 6, which
        // fmod brings back to 0, inside the array.
        const int index = int(std::fmod(std::floor(6 * hash(12.9898 * window + 156.466)), 6.0));
        return gazes()[size_t((index + 6) % 6)];
    };
    // Worked out again from the window number, so the glance starts where the last one ended, even
    // after a pause.
    const QSizeF previous = target(m - 1);
    const QSizeF next = target(m);
    const double p = std::min(2 * (t - 6 * m), 1.0);
    // Eases in and out, with no speed at either end. At 0.125 s, p is 0.25 and s is 0.156; from
    // 0.5 s on, p is held at 1 and the gaze rests on its target.
    const double s = p * p * (3 - 2 * p);
    idle.gaze = previous + (next - previous) * s;

    // A hop of 0.45 s, 4 s into about one 9 s window in four.
    const double k = std::floor(t / 9);
    // Seconds past the 4 s mark; negative earlier in the window, which the test below rejects.
    const double v = t - 9 * k - 4;
    if (v > 0 && v < 0.45 && hash(12.9898 * k + 234.699) < 0.25)
        idle.hop = std::sin(pi * v / 0.45);
    return idle;
}

// Leaves the timer to showEvent, but sets m_time at once so that an inactive view also has an
// instant to draw.
PipView::PipView(PipMood mood, qreal width, bool active, QWidget* parent, Clock& clock)
    : QWidget(parent), m_clock(clock), m_mood(mood), m_width(width), m_active(active),
      m_time(timeOf(clock.now()))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    // Both callbacks read the members when called, so they follow a later setMood.
    m_bleed =
        new PipBleed([this] { return bleed(m_mood, m_width); }, [this](QPainter& p) { paintPip(p); }, this);
    // The widget takes ownership of the effect; m_bleed only refers to it.
    setGraphicsEffect(m_bleed);
    setAccessibleName(label(mood));
    applySize();
}

PipView::~PipView() = default;

void PipView::setMood(PipMood mood)
{
    if (mood == m_mood)
        return;
    m_mood = mood;
    setAccessibleName(label(mood));
    applySize();
    // The margins scale with the pose's pixelWidth, so they can change with the mood.
    m_bleed->marginsChanged();
    update();
}

void PipView::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    // Needed for a hidden view too, where followState starts no timer. Deactivating leaves the
    // last instant in place.
    if (active)
        m_time = timeOf(m_clock.now());
    followState();
    update();
}

QSize PipView::sizeHint() const
{
    const QSizeF frame = frameSize(m_mood, m_width);
    // The small subtraction keeps rounding noise from adding a pixel. Reading at width 100 has a
    // frame of 89.01 by 112.36, so the widget is 90 by 113.
    return QSize(int(std::ceil(frame.width() - 1e-9)), int(std::ceil(frame.height() - 1e-9)));
}

void PipView::applySize()
{
    setFixedSize(sizeHint());
    updateGeometry();
}

QSizeF PipView::frameSize(PipMood mood, qreal width)
{
    if (const PipPose* shown = pose(mood)) {
        const qreal n = unitWidth(*shown, width);
        return QSizeF((1 + 2 * sideMargin) * n, (shown->aspect + topMargin) * n);
    }
    return QSizeF(width, width * standingHeight);
}

const PipPose* PipView::pose(PipMood mood)
{
    switch (mood) {
    case PipMood::coffee:
        return &PipPose::coffee();
    case PipMood::reading:
        return &PipPose::reading();
    case PipMood::music:
        return &PipPose::music();
    case PipMood::hi:
        return &PipPose::hi();
    case PipMood::happy:
        return &PipPose::happy();
    case PipMood::alert:
        return &PipPose::alert();
    case PipMood::catching:
        return &PipPose::catching();
    case PipMood::sleepy:
        return &PipPose::sleepy();
    case PipMood::sad:
        return &PipPose::sad();
    case PipMood::still:
        return nullptr;
    }
    return nullptr;
}

QString PipView::label(PipMood mood)
{
    if (mood == PipMood::still)
        return QStringLiteral("Pip");
    return QStringLiteral("Pip, ") + PipMoods::rawValue(mood);
}

double PipView::timeOf(const QDateTime& time)
{
    static const qint64 reference =
        QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    // Millisecond steps; times before the reference are negative, which the floor calls in
    // Idle::at handle.
    return double(time.toMSecsSinceEpoch() - reference) / 1000.0;
}

QMarginsF PipView::bleed(PipMood mood, qreal width)
{
    const PipPose* shown = pose(mood);
    const qreal m = bleedUnits * (shown ? unitWidth(*shown, width) : width);
    return QMarginsF(m, m, m, m);
}

void PipView::paintFrame(QPainter& painter, PipMood mood, qreal width, double t)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (mood == PipMood::still) {
        const Idle idle = Idle::at(t);
        painter.scale(width, width);
        // In figure units, since the scale is already set: 0.06 down at rest, 0.01 at the top of a
        // hop.
        painter.translate(0, 0.06 - 0.05 * idle.hop);
        drawStanding(painter, idle);
    } else if (const PipPose* shown = pose(mood)) {
        const qreal n = unitWidth(*shown, width);
        painter.scale(n, n);
        // Must follow the scale, because the margins are in pose units.
        painter.translate(sideMargin, topMargin);
        draw(painter, *shown, mood, t);
    }
    painter.restore();
}

void PipView::drawStanding(QPainter& painter, const Idle& idle)
{
    PipArt::paint(painter, idle.blink, idle.gaze);
}

void PipView::draw(QPainter& painter, const PipPose& pose, PipMood mood, double t)
{
    // Combined with the frame's transform, not replacing it, and set before the pieces so that
    // they move with the body.
    painter.setTransform(PipMotion::bodyTransform(PipMotion::body(mood, t), pose.aspect), true);
    pose.paint(painter, [mood, t](QPainter& p, int index, int count, const PipPose::Piece& piece) {
        const PipMotion::Piece motion = PipMotion::piece(mood, index, count, piece.center, t);
        p.setTransform(motion.transform, true);
        // Multiplied, so a painter that is already faded keeps its fade.
        p.setOpacity(p.opacity() * motion.opacity);
    });
}

void PipView::paintPip(QPainter& painter) const
{
    const QSizeF frame = frameSize(m_mood, m_width);
    painter.translate((width() - frame.width()) / 2, (height() - frame.height()) / 2);
    paintFrame(painter, m_mood, m_width, m_time);
}

void PipView::paintEvent(QPaintEvent*)
{
    // Painted by the bleed effect, which may reach outside the widget.
}

void PipView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    followState();
}

void PipView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    followState();
}

// Call after any change to the active flag or visibility. Repeated calls are harmless: a running
// timer is kept, and resetting an empty one does nothing.
void PipView::followState()
{
    const bool run = m_active && isVisible();
    if (run && !m_timer) {
        // Catches up with the clock first, so the view does not reappear at the old instant until
        // the first tick.
        m_time = timeOf(m_clock.now());
        m_timer = m_clock.every(50ms, [this] { tick(); });
    } else if (!run) {
        m_timer.reset();
    }
}

void PipView::tick()
{
    // Reads the clock instead of adding 50 ms, so late ticks skip ahead rather than slow the
    // motion.
    m_time = timeOf(m_clock.now());
    update();
}
