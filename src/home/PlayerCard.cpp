/*
 * Lays out and paints the card from what NowPlaying holds at that moment; of its own it keeps the
 * glow's colour, whether it is shown, and two timers. A change signal leads to changed(), which
 * updates the buttons, the geometry and the ticking and asks for a repaint. parts() is the single
 * layout behind the size hint, the button positions and the painting, so the three agree. One
 * timer redraws the time line while a track plays, the other fades the glow to a new tint, and
 * hiding the card ends both.
 */
#include "home/PlayerCard.h"

#include "home/ControlButton.h"
#include "home/NowPlaying.h"
#include "ui/Capsule.h"
#include "ui/Icon.h"
#include "ui/Theme.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

using namespace std::chrono_literals;

namespace {

constexpr double kPadding = 12;
constexpr double kArtwork = 112;
constexpr double kArtworkRadius = 14;
constexpr double kCardRadius = 20;
constexpr double kSpacing = 16;   // artwork to text
constexpr double kStack = 14;     // text, time line and buttons
constexpr double kLineGap = 2;    // within the text block
constexpr double kSourceTop = 4;
constexpr double kButtonGap = 6;
constexpr double kGlowRadius = 300;
constexpr double kGlowOpacity = 0.34;
// About 38 steps over the 600 ms of a glow fade.
constexpr auto kFrame = 16ms;

QFont titleFont() { return Theme::font(17, QFont::DemiBold); }
QFont subtitleFont() { return Theme::font(14); }
QFont sourceFont() { return Theme::font(12); }
QFont timeFont() { return Theme::monospacedDigits(12); }

// Rounded up, so a row is at least as tall as its font.
double lineHeight(const QFont& font)
{
    return std::ceil(QFontMetricsF(font).height());
}

// Each channel moves in a straight line, opacity included: from 0.2 to 0.6 at t = 0.25 gives 0.3.
QColor mix(const QColor& from, const QColor& to, double t)
{
    const auto lerp = [t](float a, float b) { return a + (b - a) * float(t); };
    QColor colour;
    colour.setRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()), lerp(from.blueF(), to.blueF()),
                   lerp(from.alphaF(), to.alphaF()));
    return colour;
}

double easeInOut(double t)
{
    // Built on the first call and reused, since a fade asks for it at every step.
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
        return c;
    }();
    // The last step usually comes late, for instance t = 1.02, and has to land exactly on the end.
    return curve.valueForProgress(std::clamp(t, 0.0, 1.0));
}

} // namespace

PlayerCard::PlayerCard(NowPlaying& music, Clock& clock, QWidget* parent)
    : QWidget(parent), m_music(music), m_clock(clock)
{
    // The corners outside the rounded card let what is behind show through.
    setAttribute(Qt::WA_TranslucentBackground);
    // The height is taken from sizeHint(), so changed() has to announce when that may differ.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_previous = new ControlButton(QStringLiteral("backward.fill"), false, [this] { m_music.previousTrack(); }, this);
    m_playPause = new ControlButton(QStringLiteral("play.fill"), true, [this] { m_music.togglePlayPause(); }, this);
    m_next = new ControlButton(QStringLiteral("forward.fill"), false, [this] { m_music.nextTrack(); }, this);
    // Starts on the present tint, so the card does not fade in from an unset colour.
    m_glow = targetGlow();

    // These signals share one signature and one slot. The tint has its own, because it is faded
    // and not just repainted.
    for (auto signal : {&NowPlaying::sourceChanged, &NowPlaying::titleChanged, &NowPlaying::artistChanged,
                        &NowPlaying::isPlayingChanged, &NowPlaying::durationChanged, &NowPlaying::artworkChanged})
        connect(&m_music, signal, this, &PlayerCard::changed);
    connect(&m_music, &NowPlaying::tintChanged, this, &PlayerCard::tintChanged);
    // The player may have been known before the connections were made, so its state is taken over
    // once by hand.
    changed();
}

PlayerCard::~PlayerCard() = default;

QString PlayerCard::minutes(double seconds)
{
    // Rounding a value outside the integer range is undefined; no track is that long anyway.
    constexpr double kLimit = 9.0e18;
    const double rounded = std::isfinite(seconds) && std::abs(seconds) < kLimit ? std::round(seconds) : 0;
    const qint64 whole = std::max<qint64>(0, qint64(rounded));
    // Rounded before it is split, so 59.6 reads 1:00 and not 0:60; 3725 reads 62:05.
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString PlayerCard::titleText() const
{
    return m_music.hasTrack() ? m_music.title() : QStringLiteral("Nothing playing");
}

QString PlayerCard::subtitleText() const
{
    return m_music.hasTrack() ? m_music.artist() : QStringLiteral("Play something in Spotify or Music");
}

std::optional<QString> PlayerCard::sourceLine() const
{
    const auto source = m_music.source();
    if (!source)
        return std::nullopt;
    const QString name = NowPlaying::applicationName(*source);
    return m_music.isPlaying() ? tr("Playing from %1").arg(name) : tr("Paused in %1").arg(name);
}

bool PlayerCard::showsTimeLine() const
{
    return m_music.hasTrack();
}

QString PlayerCard::elapsedText() const
{
    return minutes(m_music.currentPosition());
}

QString PlayerCard::totalText() const
{
    return minutes(m_music.duration());
}

double PlayerCard::fraction() const
{
    const double duration = m_music.duration();
    // Written as a negation so that a value that is not a number ends here too, before the
    // division. Otherwise 45 of 180 seconds gives 0.25.
    if (!(duration > 0))
        return 0;
    // The position has no lower bound (a clock set back, a player's negative report).
    const double share = m_music.currentPosition() / duration;
    return std::isfinite(share) ? std::clamp(share, 0.0, 1.0) : 0;
}

QColor PlayerCard::glowColor() const
{
    // The colour fades with the tint; whether there is a glow at all follows the track at once.
    QColor colour = m_glow;
    colour.setAlphaF(m_music.hasTrack() ? kGlowOpacity : 0);
    return colour;
}

QColor PlayerCard::targetGlow() const
{
    // Without a tint the glow is a plain grey. Tints are made as HSV colours, so they are turned
    // into RGB, the form mix() blends in.
    return m_music.tint().value_or(Theme::grey(0.3)).toRgb();
}

QSize PlayerCard::sizeHint() const
{
    // No height in parts() depends on the width, as long text is cut and not wrapped, so the hint
    // holds for a card of any width.
    return {392, int(std::ceil(parts(392).height))};
}

PlayerCard::Parts PlayerCard::parts(double width) const
{
    Parts parts;
    parts.artwork = QRectF(kPadding, kPadding, kArtwork, kArtwork);
    // The text starts at 12 + 112 + 16 = 140; a card 392 wide leaves 392 - 12 - 140 = 240 for it.
    const double left = parts.artwork.right() + kSpacing;
    const double textWidth = std::max(0.0, width - kPadding - left);
    double y = kPadding;
    parts.title = QRectF(left, y, textWidth, lineHeight(titleFont()));
    y = parts.title.bottom() + kLineGap;
    parts.subtitle = QRectF(left, y, textWidth, lineHeight(subtitleFont()));
    y = parts.subtitle.bottom();
    // Without a player the rectangle stays empty and the rows below move up.
    if (m_music.source()) {
        parts.source = QRectF(left, y + kLineGap + kSourceTop, textWidth, lineHeight(sourceFont()));
        y = parts.source.bottom();
    }
    if (showsTimeLine()) {
        parts.scrubber = QRectF(left, y + kStack, textWidth, lineHeight(timeFont()));
        y = parts.scrubber.bottom() + kStack;
        // The row sits 8 to the left of and 6 above its place in the stack.
        parts.controls = QPointF(left - 8, y - 6);
        // The height follows where the row really ends, not its unshifted place in the stack.
        y = parts.controls.y() + ControlButton::kHeight;
    }
    // The cover sets the least height: 12 + 112 + 12 = 136, however little text there is.
    parts.height = std::max(parts.artwork.bottom(), y) + kPadding;
    return parts;
}

void PlayerCard::changed()
{
    m_playPause->setSymbol(m_music.isPlaying() ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
    for (ControlButton* button : {m_previous, m_playPause, m_next})
        button->setVisible(showsTimeLine());
    // The source line and the time line move the buttons without any resize, so resizeEvent()
    // alone would not be enough.
    placeButtons();
    // The same rows change sizeHint(), and the surrounding layout has to ask for it again.
    updateGeometry();
    updateTicking();
    update();
}

void PlayerCard::tintChanged()
{
    // Nobody sees a hidden card, so the colour jumps and no timer is started.
    if (!m_shown) {
        m_glow = targetGlow();
        update();
        return;
    }
    // Starts from the colour on screen, so a tint that arrives in the middle of a fade turns it
    // without a jump. The running timer is kept; just its start time moves.
    m_glowFrom = m_glow;
    m_fadeStart = m_clock.elapsed();
    if (!m_fade)
        m_fade = m_clock.every(kFrame, [this] { fadeStep(); });
}

void PlayerCard::fadeStep()
{
    // Measured by the clock, not by counting steps, so late frames make the fade coarser and not
    // longer. After 300 of 600 ms t is 0.5, and the curve gives half of each colour.
    const double t = double((m_clock.elapsed() - m_fadeStart).count()) / double(kGlowFade.count());
    m_glow = mix(m_glowFrom, targetGlow(), easeInOut(t));
    update();
    if (t >= 1)
        m_fade.reset(); // last: this destroys the running timer
}

void PlayerCard::updateTicking()
{
    // Nothing moves while paused or without a track, and nothing is seen while hidden.
    const bool moving = m_shown && m_music.hasTrack() && m_music.isPlaying();
    if (!moving) {
        m_tick.reset();
        return;
    }
    // A running tick is kept, so frequent changes do not keep putting off the next one.
    if (!m_tick) {
        // Repaints the time line's strip alone, widened to whole pixels. The layout is worked out
        // at each tick, so it follows a resize.
        m_tick = m_clock.every(kTick, [this] { update(parts(width()).scrubber.toAlignedRect()); });
    }
}

void PlayerCard::placeButtons()
{
    // Without a track this is the origin, which does not matter as the buttons are hidden then.
    const QPointF origin = parts(width()).controls;
    int x = int(std::round(origin.x()));
    for (ControlButton* button : {m_previous, m_playPause, m_next}) {
        button->move(x, int(std::round(origin.y())));
        x += ControlButton::kWidth + int(kButtonGap);
    }
}

void PlayerCard::resizeEvent(QResizeEvent* event)
{
    placeButtons();
    QWidget::resizeEvent(event);
}

void PlayerCard::showEvent(QShowEvent* event)
{
    // Set before updateTicking(), which reads it.
    m_shown = true;
    updateTicking();
    QWidget::showEvent(event);
}

void PlayerCard::hideEvent(QHideEvent* event)
{
    // Qt keeps a hidden widget's timers running: nothing is drawn, so nothing needs to tick.
    m_shown = false;
    m_tick.reset();
    m_fade.reset();
    // The fade was cut short, so the glow takes its final colour and the next show starts from
    // there.
    m_glow = targetGlow();
    QWidget::hideEvent(event);
}

void PlayerCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBackground(painter);
    const Parts p = parts(width());
    paintArtwork(painter, p.artwork);

    painter.setFont(titleFont());
    painter.setPen(Theme::text());
    const auto line = [&painter](const QRectF& rect, const QString& text) {
        // Measures with the painter's current font, so the font has to be set before each call.
        const QString shown = QFontMetricsF(painter.font()).elidedText(text, Qt::ElideRight, rect.width());
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, shown);
    };
    line(p.title, titleText());
    painter.setFont(subtitleFont());
    painter.setPen(Theme::mute());
    line(p.subtitle, subtitleText());
    // The rectangle is also empty when the card is too narrow to leave room for text.
    if (const auto source = sourceLine(); source && !p.source.isEmpty()) {
        painter.setFont(sourceFont());
        painter.setPen(Theme::faint());
        line(p.source, *source);
    }
    if (showsTimeLine())
        paintScrubber(painter, p.scrubber);
}

void PlayerCard::paintBackground(QPainter& painter) const
{
    const QRectF card = rect();
    QPainterPath shape;
    shape.addRoundedRect(card, kCardRadius, kCardRadius);
    painter.fillPath(shape, Theme::grey(0.075));
    if (const QColor glow = glowColor(); glow.alphaF() > 0) {
        QRadialGradient gradient(card.topLeft(), kGlowRadius);
        // The same colour at no opacity, so the light thins out towards the radius without
        // shifting to another hue.
        QColor clear = glow;
        clear.setAlphaF(0);
        gradient.setColorAt(0, glow);
        gradient.setColorAt(1, clear);
        painter.fillPath(shape, gradient);
    }
    // The edge, inside the border.
    QPainterPath edge;
    // A pen 1 wide runs half to each side of its path. Moving the path in by 0.5 keeps the whole
    // line on the card, and the radius shrinks by as much to follow the corner.
    edge.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius - 0.5, kCardRadius - 0.5);
    painter.strokePath(edge, QPen(Capsule::withOpacity(Qt::white, 0.04), 1));
}

void PlayerCard::paintArtwork(QPainter& painter, const QRectF& rect) const
{
    // The clip and the smoothing belong to the cover; left in place, the clip would cut off the
    // text painted next.
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(rect, kArtworkRadius, kArtworkRadius);
    painter.setClipPath(clip);
    const QImage artwork = m_music.artwork();
    if (!artwork.isNull()) {
        // Filled: the cover keeps its aspect, and what overflows the square is cut off.
        const QSizeF size = QSizeF(artwork.size()).scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
        // Centred, so both sides lose the same: a 640 by 360 cover becomes about 199 by 112 and
        // loses some 43.6 on the left and on the right.
        const QRectF target(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2,
                            size.width(), size.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, artwork);
    } else {
        painter.fillRect(rect, Theme::grey(0.13));
        const QString note = QStringLiteral("music.note");
        const int side = Icon::side(note, 28);
        // Rendered for the screen's pixel ratio, so the note stays sharp on a dense display.
        const QPixmap glyph = Icon::render(note, side, Theme::faint(), devicePixelRatioF());
        painter.drawPixmap(QPointF(rect.center().x() - side / 2.0, rect.center().y() - side / 2.0), glyph);
    }
    painter.restore();
}

void PlayerCard::paintScrubber(QPainter& painter, const QRectF& rect) const
{
    constexpr double kGap = 10;
    constexpr double kBar = 4;
    const QFont font = timeFont();
    painter.setFont(font);
    painter.setPen(Theme::faint());
    const QFontMetricsF metrics(font);
    const QString elapsed = elapsedText();
    const QString total = totalText();
    const double elapsedWidth = std::ceil(metrics.horizontalAdvance(elapsed));
    const double totalWidth = std::ceil(metrics.horizontalAdvance(total));
    painter.drawText(QRectF(rect.left(), rect.top(), elapsedWidth, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     elapsed);
    painter.drawText(QRectF(rect.right() - totalWidth, rect.top(), totalWidth, rect.height()),
                     Qt::AlignRight | Qt::AlignVCenter, total);
    // The bar gets what the two times leave. In a line from 140 to 380 with times 28 wide, it runs
    // from 178 to 342 and is 164 wide.
    const double barLeft = rect.left() + elapsedWidth + kGap;
    // In a narrow card the times can use up the line; the bar then has no width instead of a
    // negative one.
    const double barWidth = std::max(0.0, rect.right() - totalWidth - kGap - barLeft);
    const QRectF bar(barLeft, rect.center().y() - kBar / 2, barWidth, kBar);
    Capsule::fill(painter, bar, Capsule::withOpacity(Qt::white, 0.10));
    // At a quarter of the track, 41 of those 164 are filled. At 0 no capsule is drawn.
    const double filled = barWidth * fraction();
    if (filled > 0)
        Capsule::fill(painter, QRectF(bar.left(), bar.top(), filled, kBar), Theme::mute());
}
