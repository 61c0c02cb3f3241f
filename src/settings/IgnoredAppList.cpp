/*
 * Draws the ignored apps as rows in a single widget, each with icon, name, the word "Ignored" and
 * a minus button that removes it. No row is a widget of its own: iconRect() and minusRect()
 * compute positions from the row index, and painting and hit testing share them. The list itself
 * lives in ClipboardPrivacy. A click asks it to remove an app, and its change signal leads to
 * follow(), which resets the hover and press state, resizes and repaints.
 */
#include "settings/IgnoredAppList.h"

#include "clipboard/ClipboardPrivacy.h"
#include "settings/Form.h"
#include "ui/Icon.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {
constexpr int kGap = 8;
constexpr int kMinus = 16;
} // namespace

IgnoredAppList::IgnoredAppList(ClipboardPrivacy& privacy, QWidget* parent)
    : QWidget(parent), m_privacy(privacy)
{
    // Without tracking, move events come only while a button is held, and hovering would not show.
    setMouseTracking(true);
    // The height is held at the size hint, which is exactly the rows, so no empty strip appears
    // below them.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(&m_privacy, &ClipboardPrivacy::ignoredChanged, this, &IgnoredAppList::follow);
    follow();
}

void IgnoredAppList::follow()
{
    // Both are row indices, and a changed list makes them stale: row 2 of three no longer exists
    // once an app is gone.
    m_hovered = -1;
    m_pressed = -1;
    // Off the card while empty (never shown as a window of its own before it has a parent).
    if (m_privacy.ignored().isEmpty())
        hide();
    else if (parentWidget())
        show();
    // The size hint depends on the number of apps, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QSize IgnoredAppList::sizeHint() const
{
    // An empty list gives a height of 0.
    return QSize(200, int(m_privacy.ignored().size()) * rowHeight);
}

QSize IgnoredAppList::minimumSizeHint() const
{
    return QSize(100, sizeHint().height());
}

QRect IgnoredAppList::iconRect(int index) const
{
    return QRect(0, index * rowHeight + (rowHeight - iconSide) / 2, iconSide, iconSide);
}

QRect IgnoredAppList::minusRect(int index) const
{
    // At a width of 200 the glyph starts at 183 and covers pixels 183 to 198, leaving one pixel
    // free at the right edge.
    return QRect(width() - kMinus - 1, index * rowHeight + (rowHeight - kMinus) / 2, kMinus, kMinus);
}

int IgnoredAppList::rowAt(const QPoint& point) const
{
    // Integer division rounds towards zero, so a y just above the widget would otherwise count as
    // row 0.
    if (point.y() < 0 || !rect().contains(point))
        return -1;
    const int index = point.y() / rowHeight;
    // The widget can be taller than its rows; a point below the last one belongs to none.
    return index < m_privacy.ignored().size() ? index : -1;
}

int IgnoredAppList::minusAt(const QPoint& point) const
{
    const int index = rowAt(point);
    // A little slack around the glyph, as a button would have.
    return index >= 0 && minusRect(index).adjusted(-4, -4, 4, 4).contains(point) ? index : -1;
}

bool IgnoredAppList::event(QEvent* event)
{
    // The whole list is one widget, so a fixed tooltip could not name the app under the pointer.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = minusAt(help->pos());
        if (index < 0) {
            // Away from a minus button, a tip still standing from another row is taken down.
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        // The rectangle makes the tip go away once the pointer leaves this button's area.
        QToolTip::showText(
            help->globalPos(),
            QStringLiteral("Record copies from %1 again").arg(m_privacy.ignored().at(index).name), this,
            minusRect(index).adjusted(-4, -4, 4, 4));
        return true;
    }
    return QWidget::event(event);
}

void IgnoredAppList::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QList<ClipboardPrivacy::IgnoredApp>& apps = m_privacy.ignored();
    const QColor text = palette().color(QPalette::WindowText);
    const QColor secondary = Form::secondary(*this);
    const QFontMetrics metrics(font());
    const QString ignored = QStringLiteral("Ignored");
    // Measured once, as the word is the same in all rows.
    const int ignoredWidth = metrics.horizontalAdvance(ignored);
    for (int i = 0; i < apps.size(); ++i) {
        const ClipboardPrivacy::IgnoredApp& app = apps.at(i);
        const QRect icon = iconRect(i);
        // An app without an icon gets a dashed placeholder, drawn at the screen's pixel ratio to
        // stay sharp.
        if (!app.icon.isNull())
            app.icon.paint(&painter, icon);
        else
            painter.drawPixmap(
                icon, Icon::render(QStringLiteral("app.dashed"), iconSide, secondary, devicePixelRatioF()));

        const QRect minus = minusRect(i);
        // Pressed wins over hovered, since the pointer is normally over the button during a press.
        const QColor minusColor = i == m_pressed ? text : i == m_hovered ? text.lighter(130) : secondary;
        painter.drawPixmap(
            minus, Icon::render(QStringLiteral("minus.circle"), kMinus, minusColor, devicePixelRatioF()));

        const QRect line(0, i * rowHeight, width(), rowHeight);
        // Placed from the right: at a width of 200 with a 40 pixel word, the glyph starts at 183
        // and the word at 183 - 8 - 40 = 135.
        const QRect label(minus.left() - kGap - ignoredWidth, line.top(), ignoredWidth, line.height());
        painter.setPen(secondary);
        painter.drawText(label, Qt::AlignVCenter | Qt::AlignLeft, ignored);

        // QRect::right() is the last pixel inside, so 1 is added to reach the edge.
        const int nameLeft = icon.right() + 1 + kGap;
        // The name gets what is left between icon and "Ignored". In a narrow widget that could be
        // negative, so it stops at 0; a longer name is cut with an ellipsis.
        const QRect name(nameLeft, line.top(), std::max(0, label.left() - kGap - nameLeft), line.height());
        painter.setPen(text);
        painter.drawText(name, Qt::AlignVCenter | Qt::AlignLeft,
                         metrics.elidedText(app.name, Qt::ElideRight, name.width()));
    }
}

void IgnoredAppList::mouseMoveEvent(QMouseEvent* event)
{
    const int hovered = minusAt(event->position().toPoint());
    // Repaints only when the pointer enters or leaves a button, not on each move.
    if (hovered != m_hovered) {
        m_hovered = hovered;
        update();
    }
}

void IgnoredAppList::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // -1 when the press misses the buttons, which makes the release do nothing.
    m_pressed = minusAt(event->position().toPoint());
    update();
}

void IgnoredAppList::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // Read and cleared before remove(), whose change signal can run follow() during the call. The
    // button is also drawn as released however the press ends.
    const int pressed = std::exchange(m_pressed, -1);
    update();
    // A press that slides off the button does nothing, as with any button.
    if (pressed >= 0 && pressed == minusAt(event->position().toPoint()))
        m_privacy.remove(m_privacy.ignored().at(pressed));
}

void IgnoredAppList::leaveEvent(QEvent*)
{
    // No move event reports the pointer outside, so the highlight would stay. m_pressed is kept,
    // because the release of a held button still arrives here.
    m_hovered = -1;
    update();
}
