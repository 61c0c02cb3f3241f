/*
 * Lays out and paints one clip row from the fields its creator filled in. layout() turns the row's
 * rectangle into one rectangle per part, and paint() draws into those, so the two must agree on
 * fonts, texts and which parts are present. Parts that don't apply keep an empty rectangle, which
 * drawLine() skips. The star and the trailing text are anchored on the right, and the check,
 * picture, name, text and folder fill the space from the left.
 */
#include "clipboard/ClipRow.h"

#include "clipboard/ClipThumbs.h"
#include "core/ShortAgo.h"
#include "ui/ColorHex.h"
#include "ui/Icon.h"
#include "ui/RowPressStyle.h"
#include "ui/Theme.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// kSpacing separates neighbouring parts, kLeading sets the first one in from the row's left edge,
// and kPicture is the side of the picture's square.
constexpr double kSpacing = 10;
constexpr double kLeading = 6;
constexpr double kPicture = 24;
constexpr double kSpacer = 8;
constexpr double kRadius = 9;
// More than a row of the widest pane can show, even of the narrowest letters: the rest of a
// long text is never laid out.
constexpr qsizetype kShownCharacters = 240;

QFont nameFont()
{
    return Theme::font(13, QFont::Medium);
}

QFont textFont()
{
    return Theme::font(13);
}

QFont folderFont()
{
    return Theme::font(12);
}

// Rounded up so that a rectangle of this width is not a fraction too narrow, which would make
// drawLine() elide text that was meant to fit.
double advance(const QFont& font, const QString& text)
{
    return std::ceil(QFontMetricsF(font).horizontalAdvance(text));
}

void drawLine(QPainter& painter, const QRectF& rect, const QFont& font, const QColor& colour, const QString& text)
{
    if (rect.isEmpty() || text.isEmpty())
        return;
    painter.setFont(font);
    painter.setPen(colour);
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width());
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

void drawIcon(QPainter& painter, const QString& name, double size, const QColor& tint, const QPointF& centre)
{
    const int side = Icon::side(name, size);
    // Rendered for the device's pixel ratio, so the glyph stays sharp on a high-density screen.
    const QPixmap glyph = Icon::render(name, side, tint, painter.device()->devicePixelRatioF());
    if (!glyph.isNull())
        painter.drawPixmap(QPointF(centre.x() - side / 2.0, centre.y() - side / 2.0), glyph);
}

// A picture filling the square, cropped to it, with rounded corners and a faint inner border.
void drawThumbnail(QPainter& painter, const QRectF& box, const QImage& image)
{
    const QSizeF size = image.size();
    // The larger ratio makes the image cover the box. For a 96 by 48 image in a 24 by 24 box the
    // scale is 0.5, the source 48 by 48, and the crop starts at x = 24. The image must not be
    // empty, as its sides are divisors.
    const double scale = std::max(box.width() / size.width(), box.height() / size.height());
    const QSizeF source(box.width() / scale, box.height() / scale);
    const QRectF crop(QPointF((size.width() - source.width()) / 2, (size.height() - source.height()) / 2), source);
    QPainterPath rounded;
    rounded.addRoundedRect(box, 6, 6);
    painter.save();
    painter.setClipPath(rounded);
    painter.drawImage(box, image, crop);
    painter.restore();
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.12f), 1));
    painter.setBrush(Qt::NoBrush);
    // Moved in by half the pen's width so the line lies wholly inside the box; the radius shrinks
    // by the same half, from 6 to 5.5.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 5.5, 5.5);
}

} // namespace

QString ClipRow::oneLine(const QString& text)
{
    qsizetype cut = std::min(text.size(), kShownCharacters);
    // A cut between the halves of a surrogate pair would leave a broken character, so the first
    // half is dropped too and 239 units remain.
    if (cut < text.size() && cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    QString line = text.left(cut);
    // Before the single characters, or a Windows line end would become two spaces.
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return line;
}

// Only for a clip of exactly one file: /a/b/c.txt gives "b". A file directly in the root gives an
// empty name, and then no folder is shown.
QString ClipRow::folderName(const Clip& clip)
{
    if (clip.content != Clip::Content::files || !clip.paths || clip.paths->size() != 1)
        return {};
    return QFileInfo(QFileInfo(clip.paths->first()).path()).fileName();
}

QColor ClipRow::swatchColor(const Clip& clip)
{
    // The system's grey where the text is no colour.
    return colorFromHex(clip.text).value_or(QColor(142, 142, 147));
}

// A copy confirmation takes the place of the age, and also shows on saved clips, which otherwise
// have no trailing text. The age is measured against `now`, so that must be set first.
QString ClipRow::trailingText() const
{
    if (copied || flash)
        return QStringLiteral("Copied");
    if (!clip.saved)
        return shortAgo(clip.date, now);
    return {};
}

QString ClipRow::mainTip() const
{
    return picking || naming ? QString() : QStringLiteral("Click to copy");
}

QString ClipRow::starTip() const
{
    if (picking)
        return {};
    return clip.saved ? QStringLiteral("Remove from Saved for later") : QStringLiteral("Save for later");
}

// Uses no painter and ignores the hover, so the delegate's hit test gets the same rectangles as
// paint().
ClipRow::Layout ClipRow::layout(const QRectF& row) const
{
    Layout parts;
    parts.star = QRectF(row.right() - kStar, row.center().y() - kStar / 2.0, kStar, kStar);
    parts.main = QRectF(row.left(), row.top(), std::max(0.0, row.width() - kStar), row.height());

    const double middle = row.center().y();
    double x = parts.main.left() + kLeading;
    if (picking) {
        const double side = Icon::side(QStringLiteral("circle"), 14);
        parts.check = QRectF(x, middle - side / 2, side, side);
        x += side + kSpacing;
    }
    parts.icon = QRectF(x, middle - kPicture / 2, kPicture, kPicture);
    x += kPicture + kSpacing;

    const QString trailing = trailingText();
    // The right limit for the parts laid out from the left. If main ends at 370, it is 370 - 18 =
    // 352; with a trailing text 30 wide, that text starts at 340 and the limit is 340 - 28 = 312.
    double right = parts.main.right() - kSpacer - kSpacing;
    if (!trailing.isEmpty()) {
        // Has to be the font paint() uses for this text, or the measured width would not fit what
        // is drawn.
        const QFont font = copied || flash ? Theme::font(11) : Theme::monospacedDigits(11);
        const double width = advance(font, trailing);
        parts.trailing = QRectF(parts.main.right() - width, row.top(), width, row.height());
        right = parts.trailing.left() - kSpacing - kSpacer - kSpacing;
    }
    double room = std::max(0.0, right - x);
    const double lineTop = row.top();
    // Hands out the next piece from the left, never wider than what is left. With room for 100,
    // take(30) moves x by 40 and leaves 60; once the room is used up, pieces get zero width and
    // are not drawn.
    const auto take = [&](double width) {
        const QRectF rect(x, lineTop, std::max(0.0, std::min(width, room)), row.height());
        x += rect.width() + kSpacing;
        room = std::max(0.0, room - rect.width() - kSpacing);
        return rect;
    };

    // The name keeps its width before the text and the folder give way.
    if (naming)
        parts.name = take(kNameFieldWidth);
    else if (clip.name)
        parts.name = take(advance(nameFont(), *clip.name));

    const QString folder = folderName(clip);
    // Alone, the text takes what is left and is cut there; beside a folder the two share.
    const double text = !showsText() ? 0 : folder.isEmpty() ? room : advance(textFont(), oneLine(clip.text));
    const double place = folder.isEmpty() ? 0 : advance(folderFont(), folder);
    double textWidth = text;
    double folderWidth = place;
    // Both give way only when they don't fit together. With room for 210 the share is 100: a
    // folder of 60 keeps its width and the text gets 140, a text of 80 leaves the folder 120, and
    // if both exceed 100 each gets 100.
    if (showsText() && !folder.isEmpty() && text + kSpacing + place > room) {
        const double share = std::max(0.0, (room - kSpacing) / 2);
        if (place <= share) {
            textWidth = room - kSpacing - place;
        } else if (text <= share) {
            folderWidth = room - kSpacing - text;
        } else {
            textWidth = share;
            folderWidth = share;
        }
    }
    // Text before folder, since each take() moves the left edge on.
    if (showsText())
        parts.text = take(textWidth);
    if (!folder.isEmpty())
        parts.folder = take(folderWidth);
    return parts;
}

void ClipRow::paint(QPainter& painter, const QRectF& row, ClipThumbs& thumbs) const
{
    const Layout parts = layout(row);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    QColor background(Qt::transparent);
    // Selected or picked outranks hovered. If none applies the colour stays transparent and no
    // path is filled.
    if (selected || (picking && picked))
        background = Theme::raised();
    else if (hovered)
        background = Theme::hover();
    if (background.alpha() > 0) {
        QPainterPath path;
        path.addRoundedRect(row, kRadius, kRadius);
        painter.fillPath(path, background);
    }

    // The star is its own button: the press look belongs to the rest of the row.
    if (!picking) {
        // A saved clip shows its star all the time, an unsaved one just while hovered, as an offer
        // to save it.
        const bool lit = clip.saved || hovered;
        if (lit)
            drawIcon(painter, clip.saved ? QStringLiteral("star.fill") : QStringLiteral("star"), 11,
                     clip.saved ? Theme::glow() : Theme::faint(), parts.star.center());
    }

    // A second save, so that what RowPressStyle sets on the painter ends with the matching restore
    // and the background and star are drawn without it.
    painter.save();
    RowPressStyle::begin(painter, parts.main, pressed && !naming);
    if (picking)
        drawIcon(painter, picked ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), 14,
                 picked ? Theme::text() : Theme::faint(), parts.check.center());
    paintPicture(painter, parts.icon, thumbs);
    // While naming, layout() still reserves the name's place but nothing is drawn there.
    if (!naming && clip.name)
        drawLine(painter, parts.name, nameFont(), Theme::text(), *clip.name);
    if (showsText())
        drawLine(painter, parts.text, textFont(), clip.name || naming ? Theme::faint() : Theme::text(),
                 oneLine(clip.text));
    // Needs no check of its own: without a folder both the rectangle and the text are empty.
    drawLine(painter, parts.folder, folderFont(), Theme::faint(), folderName(clip));
    const QString trailing = trailingText();
    if (copied || flash)
        drawLine(painter, parts.trailing, Theme::font(11), Theme::ok(), trailing);
    else
        drawLine(painter, parts.trailing, Theme::monospacedDigits(11), Theme::faint(), trailing);
    painter.restore();
    painter.restore();
}

// Leaves its pen and brush set on the painter, and relies on the restore in paint() to undo them.
void ClipRow::paintPicture(QPainter& painter, const QRectF& box, ClipThumbs& thumbs) const
{
    const QPointF centre = box.center();
    switch (clip.kind()) {
    case Clip::Kind::text:
    case Clip::Kind::link: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::raised());
        painter.drawEllipse(box);
        const bool link = clip.kind() == Clip::Kind::link;
        drawIcon(painter, link ? QStringLiteral("link") : QStringLiteral("textformat"), link ? 11 : 10, Theme::mute(),
                 centre);
        return;
    }
    case Clip::Kind::color: {
        const QRectF swatch(centre.x() - 8, centre.y() - 8, 16, 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(swatchColor(clip));
        painter.drawRoundedRect(swatch, 5, 5);
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.15f), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(swatch.adjusted(0.5, 0.5, -0.5, -0.5), 4.5, 4.5);
        return;
    }
    case Clip::Kind::image:
        // Without a thumbnail a generic photo glyph stands in, so the square is not left blank.
        if (const auto thumb = thumbs.image(clip))
            drawThumbnail(painter, box, *thumb);
        else
            drawIcon(painter, QStringLiteral("photo"), 11, Theme::mute(), centre);
        return;
    case Clip::Kind::files: {
        if (const auto thumb = thumbs.fileImage(clip)) {
            drawThumbnail(painter, box, *thumb);
            return;
        }
        const QImage icon = thumbs.icon(clip);
        // Measured in logical pixels, so a high-density icon is not taken for a larger one, then
        // fitted whole into 22 by 22: a 32 by 16 icon becomes 22 by 11, centred in the box.
        const QSizeF fitted = icon.deviceIndependentSize().scaled(QSizeF(22, 22), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(centre.x() - fitted.width() / 2, centre.y() - fitted.height() / 2, fitted.width(),
                                 fitted.height()),
                          icon);
        return;
    }
    }
}
