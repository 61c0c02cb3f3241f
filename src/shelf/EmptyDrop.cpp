/*
 * Paints the shelf's drop prompt and blends it between a resting and a targeted look. setTargeted
 * sends a spring towards 0 or 1, and a timer calls tick() to repaint until the spring rests.
 * paintEvent derives the colours, the icon's place and size and the titles' opacity from the
 * spring's value at that moment, so no frame depends on the one before.
 */
#include "shelf/EmptyDrop.h"

#include "shelf/ShelfPalette.h"
#include "shelf/ShelfShapes.h"
#include "ui/Capsule.h"
#include "ui/Icon.h"
#include "ui/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace std::chrono_literals;

namespace {

constexpr auto kFrame = 16ms;
constexpr double kIconBox = 44;
constexpr double kSpacing = 14;

QColor mix(const QColor& from, const QColor& to, double t)
{
    // Clamped so that each channel stays between its two ends. A channel going from 0.2 to 0.6
    // gives 0.3 at t = 0.25.
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

const QString kTitle = QStringLiteral("Drop files anywhere here");
const QString kTargetedTitle = QStringLiteral("Let go to shelve it");

} // namespace

EmptyDrop::EmptyDrop(Clock& clock, QWidget* parent)
    : QWidget(parent), m_clock(clock), m_look(Tween::spring(kResponse, kDampingFraction))
{
    setObjectName(QStringLiteral("EmptyDrop"));
    setAttribute(Qt::WA_NoSystemBackground);
    // Takes the width on offer but keeps the height of the size hint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void EmptyDrop::setTargeted(bool targeted)
{
    if (m_targeted == targeted)
        return;
    m_targeted = targeted;
    // The icon, the colours, the title and the border all move together on one spring.
    if (isVisible()) {
        // If the target flips while the spring still moves, the running timer is kept and serves
        // the new direction.
        m_look.animateTo(targeted ? 1 : 0, m_clock.elapsed());
        if (!m_timer)
            m_timer = m_clock.every(kFrame, [this] { tick(); });
    } else {
        // Nobody sees a hidden widget move, so it takes the end value at once and starts no timer.
        m_look.jumpTo(targeted ? 1 : 0);
    }
    update();
}

void EmptyDrop::tick()
{
    // Comes before the check so that the resting look is painted too, even on the tick that ends
    // the timer.
    update();
    if (!m_look.moving(m_clock.elapsed()))
        m_timer.reset(); // last: this destroys the running timer
}

double EmptyDrop::progress() const
{
    return m_look.value(m_clock.elapsed());
}

bool EmptyDrop::animating() const
{
    return m_timer != nullptr;
}

QString EmptyDrop::title() const
{
    // Switches at once with the target, while the painted titles fade over time.
    return m_targeted ? kTargetedTitle : kTitle;
}

QString EmptyDrop::line()
{
    return QStringLiteral("They stay here until you drag them out or remove them.");
}

QSize EmptyDrop::sizeHint() const
{
    return {600, kMinimumHeight};
}

QSize EmptyDrop::minimumSizeHint() const
{
    return {0, kMinimumHeight};
}

void EmptyDrop::paintEvent(QPaintEvent*)
{
    const double t = progress();
    // The raw value drives position and scale, where passing 0 or 1 is harmless; opacities and
    // colours need it kept within that range.
    const double shade = std::clamp(t, 0.0, 1.0);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area(QPointF(0, 0), QSizeF(size()));
    painter.fillPath(ShelfShapes::rounded(area, 16),
                     mix(Theme::grey(0.055), Capsule::withOpacity(C::glow(), 0.08), shade));
    if (shade > 0)
        ShelfShapes::dropBorder(painter, area, 16, Capsule::withOpacity(C::glow(), shade));

    // The icon box and the two lines of text, centred together.
    const QFont titleFont = Theme::font(14, QFont::Medium);
    const QFont lineFont = Theme::font(12);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF lineMetrics(lineFont);
    // Measures both titles and takes the widest text, so the block does not shift sideways when
    // the title changes.
    const double textWidth =
        std::max({titleMetrics.horizontalAdvance(kTitle), titleMetrics.horizontalAdvance(kTargetedTitle),
                  lineMetrics.horizontalAdvance(line())});
    const double textHeight = titleMetrics.height() + 4 + lineMetrics.height();
    // In a widget 600 wide with text 242 wide, the content takes 44 + 14 + 242 = 300 and starts at
    // 150.
    const double left = (area.width() - (kIconBox + kSpacing + textWidth)) / 2;
    const double middle = area.height() / 2;

    painter.save();
    // Moves the origin to the middle of the icon box so that scaling grows it evenly around its
    // centre. At t = 1 the box sits 3 lower and its side grows from 44 to 47.52.
    painter.translate(left + kIconBox / 2, middle + 3 * t);
    const double scale = 1 + 0.08 * t;
    painter.scale(scale, scale);
    const QRectF box(-kIconBox / 2, -kIconBox / 2, kIconBox, kIconBox);
    painter.fillPath(ShelfShapes::rounded(box, 12), Theme::grey(0.115));
    const QString tray = QStringLiteral("tray");
    const int side = Icon::side(tray, 18);
    const QPixmap glyph = Icon::render(tray, side, mix(C::mute(), C::glow(), shade), devicePixelRatioF());
    // The glyph is rendered for the screen's pixel ratio, so its whole pixel rectangle is mapped
    // onto a square measured in logical units.
    painter.drawPixmap(QRectF(-side / 2.0, -side / 2.0, side, side), glyph, QRectF(glyph.rect()));
    // Drops the shift and scale, which would otherwise move the text along with the icon.
    painter.restore();

    const double x = left + kIconBox + kSpacing;
    const double top = middle - textHeight / 2;
    const QRectF titleRect(x, top, textWidth + 1, titleMetrics.height());
    painter.setFont(titleFont);
    // The titles cross-fade as the look changes.
    painter.setOpacity(1 - shade);
    painter.setPen(C::text());
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, kTitle);
    painter.setOpacity(shade);
    painter.setPen(C::glow());
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, kTargetedTitle);
    // The second line does not take part in the fade, so full opacity is restored before it is
    // drawn.
    painter.setOpacity(1);
    painter.setFont(lineFont);
    painter.setPen(C::mute());
    painter.drawText(QRectF(x, titleRect.bottom() + 4, textWidth + 1, lineMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, line());
}
