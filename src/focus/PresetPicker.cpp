/*
 * Lays out, paints and hit-tests one segment per preset. segmentRect() is the single source of
 * geometry: the size hint, the painting and the mouse handling go through it, so they cannot
 * disagree. A press remembers its segment and a release on the same one calls m_select. The
 * selection belongs to the owner and is read afresh at each paint; the picker requests no repaint
 * itself, so the owner must call update() after a change.
 */
#include "focus/PresetPicker.h"

#include "ui/Capsule.h"
#include "ui/Theme.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr double kInset = 3;
constexpr double kSidePadding = 10;
constexpr double kTopPadding = 5;

const QFont& segmentFont()
{
    static const QFont font = Theme::monospacedDigits(12, QFont::Medium);
    return font;
}

double segmentHeight()
{
    return std::ceil(QFontMetricsF(segmentFont()).height()) + 2 * kTopPadding;
}

} // namespace

PresetPicker::PresetPicker(std::function<FocusPreset()> selection, std::function<void(FocusPreset)> select,
                           QWidget* parent)
    : QWidget(parent), m_selection(std::move(selection)), m_select(std::move(select))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QString PresetPicker::title(FocusPreset preset)
{
    switch (preset) {
    case FocusPreset::classic: return QStringLiteral("25 min");
    case FocusPreset::deep: return QStringLiteral("50 min");
    case FocusPreset::short_: return QStringLiteral("15 min");
    case FocusPreset::custom: return QStringLiteral("Custom");
    }
    return {};
}

QRectF PresetPicker::segmentRect(FocusPreset preset) const
{
    // Widths follow the titles, so a segment's place is found by adding up those before it. If the
    // first is 60 wide it starts at 3 and the second at 63, with no gap between them.
    double x = kInset;
    for (FocusPreset each : FocusPresets::all()) {
        const double width = Capsule::textWidth(segmentFont(), title(each)) + 2 * kSidePadding;
        if (each == preset)
            return {x, kInset, width, segmentHeight()};
        x += width;
    }
    return {};
}

QSize PresetPicker::sizeHint() const
{
    // The last preset in the list is the rightmost segment, so its right edge plus the inset gives
    // the full width.
    const QRectF last = segmentRect(FocusPresets::all().last());
    return {int(std::ceil(last.right() + kInset)), int(std::ceil(segmentHeight() + 2 * kInset))};
}

std::optional<FocusPreset> PresetPicker::presetAt(QPointF point) const
{
    for (FocusPreset preset : FocusPresets::all()) {
        if (segmentRect(preset).contains(point))
            return preset;
    }
    return std::nullopt;
}

void PresetPicker::mousePressEvent(QMouseEvent* event)
{
    // Pressing another button forgets a left press in progress, so its release chooses nothing.
    m_pressed = event->button() == Qt::LeftButton ? presetAt(event->position()) : std::nullopt;
    event->accept();
}

void PresetPicker::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared before m_select runs, so one press can choose at most once.
    const std::optional<FocusPreset> pressed = std::exchange(m_pressed, std::nullopt);
    // The check on pressed is needed: a press and release both outside the segments would compare
    // equal as empty values, and there would be nothing to pass on.
    if (event->button() == Qt::LeftButton && pressed && presetAt(event->position()) == pressed)
        m_select(*pressed);
    event->accept();
}

void PresetPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QSize natural = sizeHint();
    // Uses the natural size rather than the widget's own, so the background fits the segments even
    // if the widget is given more room.
    Capsule::fill(painter, QRectF(0, 0, natural.width(), natural.height()), Theme::raised());
    const FocusPreset chosen = m_selection();
    painter.setFont(segmentFont());
    for (FocusPreset preset : FocusPresets::all()) {
        const QRectF segment = segmentRect(preset);
        if (preset == chosen)
            Capsule::fill(painter, segment, Theme::grey(0.2));
        painter.setPen(preset == chosen ? Theme::text() : Theme::mute());
        painter.drawText(segment, Qt::AlignCenter, title(preset));
    }
}
