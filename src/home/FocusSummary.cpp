/*
 * Paints the time and status by hand and leaves the session bars to a child widget. The timer
 * holds the state: its change signal feeds the bars, moves them and asks for a new layout and
 * repaint, and painting then reads the timer afresh. The text rectangles and the bars' position
 * are worked out at each call from the current time text and widget size, so there is no cached
 * geometry to keep in step.
 */
#include "home/FocusSummary.h"

#include "focus/FocusTimer.h"
#include "focus/SessionBars.h"
#include "ui/RowPressStyle.h"
#include "ui/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
constexpr double kPadding = 6;
constexpr double kSpacing = 12;
constexpr double kStack = 6;

QFont timeFont()
{
    QFont font = Theme::monospacedDigits(26, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    return font;
}
QFont statusFont() { return Theme::font(12); }

// Rounded up so that a fractional font height takes whole units; the size hint and the rectangles
// share this value and so agree.
double lineHeight(const QFont& font)
{
    return std::ceil(QFontMetricsF(font).height());
}
double textWidth(const QFont& font, const QString& text)
{
    return std::ceil(QFontMetricsF(font).horizontalAdvance(text));
}
} // namespace

FocusSummary::FocusSummary(FocusTimer& focus, QWidget* parent) : QAbstractButton(parent), m_focus(focus)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_bars = new SessionBars(m_focus.session(), m_focus.phase(), progress(), this);
    m_bars->setAttribute(Qt::WA_TransparentForMouseEvents); // the whole row is the button
    connect(&m_focus, &FocusTimer::changed, this, &FocusSummary::changed);
    // Uses m_bars, so the first call has to wait until the bars exist.
    changed();
}

QString FocusSummary::timeText() const
{
    // 1500 s gives 25:00 and 65 s gives 01:05. Minutes don't wrap into hours: 3600 s reads 60:00.
    const qint64 r = m_focus.remaining();
    return QString::asprintf("%02lld:%02lld", r / 60, r % 60);
}

QString FocusSummary::statusText() const
{
    if (m_focus.running()) {
        switch (m_focus.phase()) {
        case FocusPhase::focus: return QStringLiteral("Focus");
        case FocusPhase::shortBreak: return QStringLiteral("Break");
        case FocusPhase::longBreak: return QStringLiteral("Long break");
        }
    }
    return m_focus.isFresh() ? QStringLiteral("Ready") : QStringLiteral("Paused");
}

double FocusSummary::progress() const
{
    // The divisor is held at 1 or more, so a phase of zero length can't divide by zero. With 1200
    // of 1500 s left the result is 1 - 0.8 = 0.2.
    return 1 - double(m_focus.remaining()) / double(std::max<qint64>(m_focus.total(), 1));
}

QRectF FocusSummary::timeRect() const
{
    const double height = lineHeight(timeFont());
    return {kPadding, (this->height() - height) / 2, textWidth(timeFont(), timeText()), height};
}

// The status line and the bars are centred as one stack, and this is the stack's top line, 12 to
// the right of the time. In a row that is too narrow the width stops at 0 rather than going
// negative.
QRectF FocusSummary::statusRect() const
{
    const double stack = lineHeight(statusFont()) + kStack + SessionBars::kBarHeight;
    const double left = timeRect().right() + kSpacing;
    return {left, (height() - stack) / 2, std::max(0.0, width() - kPadding - left), lineHeight(statusFont())};
}

QPoint FocusSummary::barsPosition() const
{
    const QRectF status = statusRect();
    return {int(std::round(status.left())), int(std::round(status.bottom() + kStack))};
}

QSize FocusSummary::sizeHint() const
{
    const double stack = lineHeight(statusFont()) + kStack + SessionBars::kBarHeight;
    const double content = std::max(lineHeight(timeFont()), stack);
    const double bars = m_bars->sizeHint().width();
    // Room for "Long break" is kept whatever the status is, so a new phase doesn't change the
    // hinted width.
    const double width = kPadding + textWidth(timeFont(), timeText()) + kSpacing +
                         std::max(bars, textWidth(statusFont(), QStringLiteral("Long break"))) + kPadding;
    return {int(std::ceil(width)), int(std::ceil(content + 2 * kPadding))};
}

QSize FocusSummary::minimumSizeHint() const
{
    return sizeHint();
}

void FocusSummary::changed()
{
    m_bars->setValues(m_focus.session(), m_focus.phase(), progress());
    // The bars' left edge follows the width of the time text, so a new time can shift them without
    // a resize.
    m_bars->move(barsPosition());
    updateGeometry();
    update();
}

void FocusSummary::resizeEvent(QResizeEvent* event)
{
    m_bars->move(barsPosition());
    QAbstractButton::resizeEvent(event);
}

void FocusSummary::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    RowPressStyle::begin(painter, rect(), isDown());
    painter.setFont(timeFont());
    painter.setPen(Theme::text());
    painter.drawText(timeRect(), Qt::AlignLeft | Qt::AlignVCenter, timeText());
    painter.setFont(statusFont());
    painter.setPen(Theme::mute());
    painter.drawText(statusRect(), Qt::AlignLeft | Qt::AlignVCenter, statusText());
}

bool FocusSummary::hitButton(const QPoint& pos) const
{
    return rect().contains(pos); // the padding too
}
