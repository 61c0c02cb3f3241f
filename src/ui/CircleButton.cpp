/*
 * Paints a round button in layers, the circle, the glyph and then paintExtras(), and takes clicks
 * only inside the circle. Both colours come from virtual methods read at each paint, so a subclass
 * can replace them. Once a menu builder is set, a click also runs openMenu(), which keeps one menu
 * and refills it.
 */
#include "ui/CircleButton.h"

#include "ui/Icon.h"
#include "ui/Theme.h"

#include <QMenu>
#include <QPainter>

CircleButton::CircleButton(QString symbol, QWidget* parent) : HoverButton(parent), m_symbol(std::move(symbol))
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Checked at the click, so a builder can be set or replaced at any time after
        // construction.
        if (m_builder)
            openMenu();
    });
}

CircleButton::~CircleButton()
{
    // The QPointer is null if the menu is already gone, and deleting null does nothing.
    delete m_menu;
}

void CircleButton::setSymbol(const QString& symbol)
{
    if (m_symbol == symbol)
        return;
    m_symbol = symbol;
    update();
}

void CircleButton::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    update();
}

QColor CircleButton::glyphColor() const
{
    if (m_active)
        return Palette::live();
    return hovered() ? Palette::text() : Palette::faint();
}

QColor CircleButton::fillColor() const
{
    return Theme::grey(hovered() ? 0.17 : 0.10);
}

void CircleButton::setMenuBuilder(MenuBuilder builder)
{
    m_builder = std::move(builder);
}

void CircleButton::openMenu()
{
    if (!m_builder)
        return;
    // A child of the button, so that it maps above the panel as the panel's own popup.
    if (!m_menu)
        m_menu = new QMenu(this);
    // Without this, each opening would add the builder's entries to the old ones.
    m_menu->clear();
    m_builder(*m_menu);
    // popup() returns at once, so menuOpened is emitted without waiting for a choice.
    m_menu->popup(mapToGlobal(QPoint(0, height() + 4)));
    Q_EMIT menuOpened();
}

QSize CircleButton::sizeHint() const
{
    return {kSide, kSide};
}

void CircleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = fillColor();
    // A fully transparent fill from a subclass leaves the circle out.
    if (fill.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(QRectF(rect()));
    }
    const int side = Icon::side(m_symbol, kGlyph);
    const QPixmap glyph = Icon::render(m_symbol, side, glyphColor(), devicePixelRatioF());
    if (!glyph.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(QPointF((width() - side) / 2.0, (height() - side) / 2.0), glyph);
    }
    paintExtras(painter);
}

void CircleButton::paintExtras(QPainter&) {}

bool CircleButton::hitButton(const QPoint& pos) const
{
    // Measures from the pixel's centre. At 26 points the corner pixel is 12.5 off both ways, and
    // 312.5 exceeds 13 * 13 = 169, so it misses.
    const QPointF d = QPointF(pos) + QPointF(0.5, 0.5) - QRectF(rect()).center();
    const double r = width() / 2.0;
    return d.x() * d.x() + d.y() * d.y() <= r * r;
}
