/*
 * Paints one shelf tile and tells which control or help text belongs to a point, both from the
 * same tile-local rectangles, so what is drawn and what reacts stay in step. footerShows() alone
 * decides what the footer holds; paintFooter() and chips() follow it, and control() and toolTip()
 * reach it through chips(). Nothing is cached: the chips are laid out afresh on each call from the
 * state given to the constructor.
 */
#include "shelf/ShelfTile.h"

#include "shelf/ShelfPalette.h"
#include "shelf/ShelfShapes.h"
#include "ui/Capsule.h"
#include "ui/Icon.h"
#include "ui/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using ShelfShapes::rounded;
using ShelfShapes::strokeInside;

namespace {

const QString kShareHelp = QStringLiteral("Share with KDE Connect");

QColor white(double opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

void drawGlyph(QPainter& painter, const QString& symbol, double size, const QColor& tint, const QRectF& frame)
{
    const int side = Icon::side(symbol, size);
    const QPixmap glyph = Icon::render(symbol, side, tint, painter.device()->devicePixelRatioF());
    if (glyph.isNull())
        return;
    // The box is in points but the source rectangle is in the pixmap's own pixels, so a glyph
    // rendered for a dense screen still covers just side by side points.
    const QRectF box(frame.center().x() - side / 2.0, frame.center().y() - side / 2.0, side, side);
    painter.drawPixmap(box, glyph, QRectF(glyph.rect()));
}

} // namespace

ShelfTile::ShelfTile(ShelfItem item, bool hovering, bool selected, QList<ShelfItem> group,
                     std::optional<QString> note)
    : m_item(std::move(item)), m_hovering(hovering), m_selected(selected), m_group(std::move(group)),
      m_note(std::move(note))
{}

double ShelfTile::nameHeight()
{
    // Rounded up to whole points, so the conversion to int in height() cuts nothing off.
    return std::ceil(QFontMetricsF(Theme::font(12)).height());
}

// With a name line of 15 points the sum is 121. The footer then starts at 121 - 29 = 92, which is
// also where the name line (72 + 15) and its spacing of 5 end. These numbers and the rectangles in
// the header have to change together.
int ShelfTile::height()
{
    // Padding, thumbnail, spacing, name, spacing, footer, padding.
    return int(9 + 58 + 5 + nameHeight() + 5 + 20 + 9);
}

ShelfTile::Footer ShelfTile::footerShows() const
{
    // A note wins even under the pointer, so the chips can be neither seen nor pressed until it is
    // gone.
    if (m_note)
        return Footer::note;
    return m_hovering ? Footer::chips : Footer::size;
}

QList<ActionChip> ShelfTile::chips() const
{
    // Empty whenever the chips are not drawn, so callers can hit-test the result without asking
    // about hover or notes.
    if (footerShows() != Footer::chips)
        return {};
    QList<ActionChip> chips;
    if (m_item.isImage()) {
        chips = {{QStringLiteral("text.viewfinder"), QStringLiteral("Copy text"), Control::copyText, {}},
                 {QStringLiteral("qrcode.viewfinder"), QStringLiteral("Scan QR code"), Control::scanQR, {}},
                 {QStringLiteral("dot.radiowaves.left.and.right"), kShareHelp, Control::share, {}}};
    } else {
        chips = {{QStringLiteral("dot.radiowaves.left.and.right"), kShareHelp, Control::share, {}}};
    }
    // Centred in the footer, 4 points apart.
    const QRectF row = footer();
    // Three chips take 3 * 26 + 2 * 4 = 86 points; the footer's centre is at 50, so the first
    // starts at 7. A single chip starts at 37.
    const double width = chips.size() * ActionChip::kWidth + (chips.size() - 1) * ActionChip::kSpacing;
    double x = row.center().x() - width / 2;
    for (ActionChip& chip : chips) {
        chip.frame = QRectF(x, row.top(), ActionChip::kWidth, ActionChip::kHeight);
        x += ActionChip::kWidth + ActionChip::kSpacing;
    }
    return chips;
}

// While a note shows, chips() is empty and a hovered tile reacts only on its remove button.
std::optional<ShelfTile::Control> ShelfTile::control(QPointF local) const
{
    if (!m_hovering)
        return std::nullopt;
    if (removeButton().contains(local))
        return Control::remove;
    for (const ActionChip& chip : chips()) {
        if (chip.frame.contains(local))
            return chip.action;
    }
    return std::nullopt;
}

QString ShelfTile::toolTip(QPointF local) const
{
    // The remove button's rectangle is fixed, so hover has to be checked here; the chips below
    // need no such check.
    if (m_hovering && removeButton().contains(local))
        return QStringLiteral("Remove from Shelf");
    for (const ActionChip& chip : chips()) {
        if (chip.frame.contains(local))
            return chip.help;
    }
    return m_item.url.path();
}

void ShelfTile::paint(QPainter& painter, const QImage& picture) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF tile(0, 0, kWidth, height());
    // Selection outranks hover: a tile that is both gets the stronger fill, and the rim comes with
    // selection alone.
    if (m_selected || m_hovering)
        painter.fillPath(rounded(tile, 12), Theme::grey(m_selected ? 0.13 : 0.07));
    if (m_selected)
        strokeInside(painter, tile, 12, white(0.22));

    paintPicture(painter, picture);

    const QFont font = Theme::font(12);
    painter.setFont(font);
    painter.setPen(C::text());
    const QRectF name = nameLine();
    // Cutting the middle keeps the start of the name and its extension readable.
    painter.drawText(name, Qt::AlignHCenter | Qt::AlignTop,
                     QFontMetricsF(font).elidedText(m_item.url.fileName(), Qt::ElideMiddle, name.width()));

    paintFooter(painter);

    // Painted after the picture because the two overlap: the button covers a 12 by 12 point corner
    // of the thumbnail box.
    if (m_hovering) {
        const QRectF button = removeButton();
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::grey(0.16));
        painter.drawEllipse(button);
        drawGlyph(painter, QStringLiteral("xmark"), 8, C::mute(), button);
    }
    painter.restore();
}

void ShelfTile::paintPicture(QPainter& painter, const QImage& picture) const
{
    const QRectF box = thumbnailBox();
    const QSizeF size = picture.deviceIndependentSize();
    if (m_item.isImage()) {
        // Filling the box, its overflow cut, in rounded corners with a faint rim.
        if (size.width() > 0 && size.height() > 0) {
            // The larger ratio fills the box. A 400 by 200 picture at pixel ratio 1 gets max(0.2,
            // 0.29) = 0.29, so about 276 by 200 of it is shown, starting 62 from its left edge.
            // The source rectangle counts image pixels, hence the factor devicePixelRatio().
            const double scale = std::max(box.width() / size.width(), box.height() / size.height());
            const QSizeF shown(box.width() / scale * picture.devicePixelRatio(),
                               box.height() / scale * picture.devicePixelRatio());
            const QRectF source(
                QPointF((picture.width() - shown.width()) / 2, (picture.height() - shown.height()) / 2),
                shown);
            // The inner save and restore end the clip here; otherwise it would also cut the name
            // and footer painted later.
            painter.save();
            painter.setClipPath(rounded(box, 7));
            painter.drawImage(box, picture, source);
            painter.restore();
        }
        // Drawn even when the picture is empty, so an image's box keeps its outline.
        strokeInside(painter, box, 7, white(0.10));
        return;
    }
    // An icon, fitted into 52 by 52 in the middle of the box.
    if (size.width() <= 0 || size.height() <= 0)
        return;
    // The smaller ratio fits the whole icon: 128 by 64 becomes 52 by 26. Smaller icons are
    // enlarged, 32 by 32 becoming 52 by 52.
    const double scale = std::min(52 / size.width(), 52 / size.height());
    QRectF target(QPointF(), size * scale);
    target.moveCenter(box.center());
    painter.drawImage(target, picture);
}

void ShelfTile::paintFooter(QPainter& painter) const
{
    const QRectF row = footer();
    switch (footerShows()) {
    // footerShows() returns this case only when m_note holds a text, so it can be dereferenced.
    case Footer::note: {
        const QFont font = Theme::font(11);
        painter.setFont(font);
        painter.setPen(C::ok());
        painter.drawText(row, Qt::AlignCenter,
                         QFontMetricsF(font).elidedText(*m_note, Qt::ElideRight, row.width()));
        break;
    }
    case Footer::chips:
        for (const ActionChip& chip : chips())
            chip.paint(painter);
        break;
    case Footer::size: {
        const QFont font = Theme::monospacedDigits(11);
        painter.setFont(font);
        painter.setPen(C::faint());
        painter.drawText(row, Qt::AlignCenter,
                         QFontMetricsF(font).elidedText(m_item.sizeLabel(), Qt::ElideRight, row.width()));
        break;
    }
    }
}

// Relies on the frame that chips() has filled in.
void ActionChip::paint(QPainter& painter) const
{
    Capsule::fill(painter, frame, Theme::grey(0.16));
    drawGlyph(painter, symbol, 11, C::mute(), frame);
}
