/*
 * Lays out the model's toast on each change or resize and keeps the result, the shortened caption,
 * the text lines and their rectangles, in members that painting and the accessors read. place()
 * measures with the fonts that paintEvent() draws with, so the two must stay in step. Painting
 * goes back to the model only for the picture and the wide flag.
 */
#include "shell/ToastContent.h"

#include "notch/NotchModel.h"
#include "ui/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRowSpacing = 4;
constexpr double kThumbnailSpacing = 8;
const QSizeF kThumbnail(26, 18);

// The text's lines at `width`, at most `most` of them, the last cut at its end when more follows.
QStringList lines(const QString& text, const QFont& font, double width, int most)
{
    const QFontMetricsF metrics(font);
    // A text that fits comes back from elidedText() unchanged, and an empty one gives a single
    // empty line, so the result has at least one entry here.
    if (most <= 1 || metrics.horizontalAdvance(text) <= width)
        return {metrics.elidedText(text, Qt::ElideRight, width)};
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList result;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // With two lines allowed, the first is kept as wrapped and the second takes everything
        // still to come, not just its own wrapped part, so the ellipsis falls where the room ends.
        if (result.size() == most - 1) {
            // The last line holds the rest, shortened at its end.
            result.append(metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width));
            break;
        }
        result.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return result;
}

} // namespace

ToastContent::ToastContent(NotchModel& model, QWidget* parent) : QWidget(parent), m_model(model)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // update() only schedules a paint, which then draws from the rectangles place() has just set.
    connect(&m_model, &NotchModel::toastChanged, this, [this] {
        place();
        update();
    });
    place();
}

QFont ToastContent::captionFont()
{
    return Theme::font(13);
}

QFont ToastContent::detailFont(bool wide)
{
    return Theme::font(wide ? 14 : 15, QFont::Medium);
}

QString ToastContent::caption() const
{
    return m_caption;
}

QStringList ToastContent::detailLines() const
{
    QStringList texts;
    for (const Line& line : m_lines)
        texts.append(line.text);
    return texts;
}

QList<QRectF> ToastContent::lineRects() const
{
    QList<QRectF> rects;
    for (const Line& line : m_lines)
        rects.append(line.rect);
    return rects;
}

// Without a toast the texts are empty, which gives one blank line and no thumbnail, so the empty
// state needs no branch of its own.
void ToastContent::place()
{
    const std::optional<Toast>& toast = m_model.toast();
    const bool wide = toast && toast->wide;
    const bool picture = toast && !toast->image.isNull();
    // Held at zero for a widget narrower than its padding: a width of 30 would give -10.
    const double inner = std::max(0.0, width() - 2 * kSide);
    const double centre = width() / 2.0;

    const QFont detail = detailFont(wide);
    const QFontMetricsF detailMetrics(detail);
    const double lineHeight = std::ceil(detailMetrics.height());
    // The picture takes 26 + 8 = 34 points from the text: at a width of 300, the inner room is 260
    // and the text gets 226.
    const double thumbnail = picture ? kThumbnail.width() + kThumbnailSpacing : 0;
    const double textRoom = std::max(0.0, inner - thumbnail);
    const QStringList texts = lines(toast ? toast->detail : QString(), detail, textRoom, wide ? 2 : 1);
    // The widest line sets the block's width. Rounding up keeps a fraction of a point from cutting
    // the text, and the cap keeps the rounding within the room.
    double textWidth = 0;
    for (const QString& text : texts)
        textWidth = std::max(textWidth, std::min(std::ceil(detailMetrics.horizontalAdvance(text)), textRoom));

    // From the bottom up: the main row, then the caption; the space above lies behind the
    // camera housing.
    const double textHeight = lineHeight * texts.size();
    const double rowHeight = std::max(textHeight, picture ? kThumbnail.height() : 0.0);
    const double rowTop = height() - kBottom - rowHeight;
    // Picture and text are centred as one group: at a width of 300 with 100 points of text, the
    // picture starts at 150 - 67 = 83 and the text at 117.
    double x = centre - (thumbnail + textWidth) / 2;
    m_thumbnailRect = picture ? QRectF(QPointF(x, rowTop + (rowHeight - kThumbnail.height()) / 2), kThumbnail) : QRectF();
    x += thumbnail;
    m_lines.clear();
    double y = rowTop + (rowHeight - textHeight) / 2;
    for (const QString& text : texts) {
        // Each line centred under the caption.
        const double w = std::min(std::ceil(detailMetrics.horizontalAdvance(text)), textRoom);
        m_lines.append({text, QRectF(x + (textWidth - w) / 2, y, w, lineHeight)});
        y += lineHeight;
    }

    const QFontMetricsF captionMetrics(captionFont());
    m_caption = captionMetrics.elidedText(toast ? toast->title : QString(), Qt::ElideRight, inner);
    const double captionWidth = std::ceil(captionMetrics.horizontalAdvance(m_caption));
    const double captionHeight = std::ceil(captionMetrics.height());
    // Hangs on the main row's top, so a second text line pushes the caption up and the bottom
    // padding stays.
    m_captionRect = QRectF(centre - captionWidth / 2, rowTop - kRowSpacing - captionHeight, captionWidth, captionHeight);
}

void ToastContent::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void ToastContent::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setFont(captionFont());
    painter.setPen(Palette::mute());
    painter.drawText(m_captionRect, Qt::AlignCenter, m_caption);

    const std::optional<Toast>& toast = m_model.toast();
    if (!m_thumbnailRect.isEmpty() && toast) {
        // Cropped to fill, with a faint white edge inside its rounded corners.
        QPainterPath clip;
        clip.addRoundedRect(m_thumbnailRect, 4, 4);
        painter.save();
        painter.setClipPath(clip);
        // Scaled until it covers the box and then centred, so the overhang falls outside the clip:
        // a 100 x 100 image becomes 26 x 26 and loses 4 points above and below.
        const QSizeF scaled = QSizeF(toast->image.size()).scaled(m_thumbnailRect.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(m_thumbnailRect.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled),
                          toast->image);
        painter.restore();
        QColor edge(Qt::white);
        edge.setAlphaF(0.2f);
        painter.setPen(QPen(edge, 1));
        painter.setBrush(Qt::NoBrush);
        // Moved in by half the pen's width so that the whole stroke stays inside; the radius
        // shrinks from 4 to 3.5 with it.
        painter.drawRoundedRect(m_thumbnailRect.adjusted(0.5, 0.5, -0.5, -0.5), 3.5, 3.5);
    }

    painter.setFont(detailFont(toast && toast->wide));
    painter.setPen(Palette::text());
    for (const Line& line : std::as_const(m_lines))
        painter.drawText(line.rect, Qt::AlignCenter, line.text);
}
