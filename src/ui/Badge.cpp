/*
 * Shows a text capsule in two ways: as a widget with a label and an optional leading child, and
 * through the static paint() for callers that draw their own rows. Both take their font, colours
 * and spacing from the helpers and constants below, so a change there reaches both. The tint alone
 * decides the colours.
 */
#include "ui/Badge.h"

#include "ui/Capsule.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

constexpr int kHeight = 18;
constexpr int kPadding = 8;
constexpr int kSpacing = 5;

QColor textColorFor(const std::optional<QColor>& tint)
{
    return tint ? *tint : Theme::mute();
}

QColor fillColorFor(const std::optional<QColor>& tint)
{
    return tint ? Capsule::withOpacity(*tint, 0.16) : Theme::chip();
}

// Made at the first call, since a font needs the application object, and shared so that sizeFor()
// measures with the font that is drawn.
const QFont& badgeFont()
{
    static const QFont font = Theme::monospacedDigits(11, QFont::Medium);
    return font;
}

} // namespace

Badge::Badge(const QString& text, std::optional<QColor> tint, QWidget* leading, QWidget* parent)
    : QWidget(parent), m_tint(std::move(tint)), m_label(new QLabel(text, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPadding, 0, kPadding, 0);
    row->setSpacing(kSpacing);
    if (leading) {
        leading->setParent(this);
        row->addWidget(leading, 0, Qt::AlignVCenter);
    }
    m_label->setFont(badgeFont());
    row->addWidget(m_label, 0, Qt::AlignVCenter);
    setFixedHeight(kHeight);
    applyColours();
}

QColor Badge::textColor() const
{
    return textColorFor(m_tint);
}

QColor Badge::fillColor() const
{
    return fillColorFor(m_tint);
}

QString Badge::text() const
{
    return m_label->text();
}

void Badge::setText(const QString& text, std::optional<QColor> tint)
{
    m_tint = std::move(tint);
    m_label->setText(text);
    applyColours();
    // The label repaints itself, but the capsule behind it is painted by the badge.
    update();
}

void Badge::applyColours()
{
    // m_label is a direct child too, so the loop below sets its colour along with the leading
    // view's.
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, textColor());
    // The leading view follows the badge's foreground, as a glyph would.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setPalette(palette);
}

QSizeF Badge::sizeFor(const QString& text, double leadingWidth)
{
    // The gap counts only with a leading view: text 30 wide gives 16 + 30 = 46, and with a
    // 10-point ring 16 + 15 + 30 = 61.
    const double leading = leadingWidth > 0 ? leadingWidth + kSpacing : 0;
    return {2 * kPadding + leading + Capsule::textWidth(badgeFont(), text), double(kHeight)};
}

void Badge::paint(QPainter& painter, QPointF origin, const QString& text, std::optional<QColor> tint,
                  double leadingWidth, const Leading& leading)
{
    const QRectF box(origin, sizeFor(text, leadingWidth));
    Capsule::fill(painter, box, fillColorFor(tint));
    const QColor colour = textColorFor(tint);
    double x = box.left() + kPadding;
    if (leadingWidth > 0) {
        // Without a painter the room stays reserved, so the text keeps its place.
        if (leading)
            leading(painter, QRectF(x, box.top(), leadingWidth, box.height()), colour);
        x += leadingWidth + kSpacing;
    }
    painter.save();
    painter.setPen(colour);
    painter.setFont(badgeFont());
    // drawText() clips to its box; the extra point leaves room for rounding.
    painter.drawText(QRectF(x, box.top(), box.right() - kPadding - x + 1, box.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text);
    painter.restore();
}

void Badge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Capsule::fill(painter, rect(), fillColor());
}
