/*
 * Paints one clickable row by hand: the format's name at the left, the value in the middle and a
 * capsule at the right. The setters store what the owner passes in and ask for a repaint only on a
 * change; the copied flag alone picks the capsule's text and colours. The row does no copying and
 * has no timer, so whoever handles its click must also set and clear the flag.
 */
#include "home/ColorFormatRow.h"

#include "ui/Capsule.h"
#include "ui/RowPressStyle.h"
#include "ui/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
constexpr double kSide = 10;
constexpr double kTop = 6;
constexpr double kLabel = 30;
constexpr double kGap = 14;
constexpr double kCapsuleHeight = 20;
constexpr double kCapsuleSide = 9;

QFont labelFont() { return Theme::font(11, QFont::Medium); }
QFont valueFont() { return Theme::monospacedDigits(15, QFont::Medium); }
QFont capsuleFont() { return Theme::font(11, QFont::Medium); }

double contentHeight()
{
    // The taller of the value's line and the capsule sets the height, so neither is cut off.
    return std::max(std::ceil(QFontMetricsF(valueFont()).height()), kCapsuleHeight);
}
} // namespace

ColorFormatRow::ColorFormatRow(ColorFormat format, QWidget* parent) : QAbstractButton(parent), m_format(format)
{
    setText(ColorFormats::rawValue(format));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ColorFormatRow::setValue(const QString& value)
{
    if (value == m_value)
        return;
    m_value = value;
    // The preferred width depends on the value, so the layout has to ask again.
    updateGeometry();
    update();
}

void ColorFormatRow::setCopied(bool copied)
{
    if (copied == m_copied)
        return;
    m_copied = copied;
    // A repaint is enough: the size hint does not depend on this flag.
    update();
}

QString ColorFormatRow::capsuleText() const
{
    return m_copied ? QStringLiteral("Copied") : QStringLiteral("Copy");
}

QColor ColorFormatRow::capsuleTextColor() const
{
    return m_copied ? Theme::ok() : Theme::mute();
}

QColor ColorFormatRow::capsuleFill() const
{
    return m_copied ? Capsule::withOpacity(Theme::ok(), 0.16) : Theme::grey(0.11);
}

QSize ColorFormatRow::sizeHint() const
{
    // Measured with "Copied" whatever the capsule reads now, so a click does not shift the layout.
    const double width = kSide + kLabel + kGap + Capsule::textWidth(valueFont(), m_value) + kGap +
                         Capsule::textWidth(capsuleFont(), QStringLiteral("Copied")) + 2 * kCapsuleSide + kSide;
    return {int(std::ceil(width)), int(std::ceil(contentHeight() + 2 * kTop))};
}

QSize ColorFormatRow::minimumSizeHint() const
{
    // Zero width lets a layout squeeze the row; painting then elides the value.
    return {0, sizeHint().height()};
}

void ColorFormatRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF row = rect();
    RowPressStyle::begin(painter, row, isDown());

    const QRectF content = row.adjusted(kSide, kTop, -kSide, -kTop);
    painter.setFont(labelFont());
    painter.setPen(Theme::faint());
    painter.drawText(QRectF(content.left(), content.top(), kLabel, content.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());

    const QString capsule = capsuleText();
    const double capsuleWidth = Capsule::textWidth(capsuleFont(), capsule) + 2 * kCapsuleSide;
    // Anchored at the right edge, the pill changes width towards the left when its text changes.
    const QRectF pill(content.right() - capsuleWidth, content.center().y() - kCapsuleHeight / 2, capsuleWidth,
                      kCapsuleHeight);
    Capsule::fill(painter, pill, capsuleFill());
    painter.setFont(capsuleFont());
    painter.setPen(capsuleTextColor());
    painter.drawText(pill, Qt::AlignCenter, capsule);

    const double valueLeft = content.left() + kLabel + kGap;
    // The value gets what is left between label and pill. In a row 200 wide with a pill of 50, it
    // runs from 54 to 126, so 72 wide; the floor of 0 covers rows too narrow for all three.
    const QRectF value(valueLeft, content.top(), std::max(0.0, pill.left() - kGap - valueLeft), content.height());
    painter.setFont(valueFont());
    painter.setPen(Theme::text());
    const QString shown = QFontMetricsF(valueFont()).elidedText(m_value, Qt::ElideRight, value.width());
    painter.drawText(value, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

bool ColorFormatRow::hitButton(const QPoint& pos) const
{
    return rect().contains(pos); // the padding too
}
