/*
 * Draws the outline with its shadow and keeps the content host fitted inside it. Model signals
 * lead to retarget(), which hands the spring four numbers and the host the state to show. Each
 * step of the spring then places the content again, repaints and emits outlineChanged(). Painting,
 * masking and the published outline all read current(), so they move together.
 */
#include "shell/NotchRootView.h"

#include "notch/NotchModel.h"
#include "shell/LiveContent.h"
#include "shell/OpenContent.h"
#include "shell/ToastContent.h"
#include "ui/NotchSpring.h"

#include <QPainter>

namespace {

double bottomRadius(const NotchModel& model)
{
    switch (model.state()) {
    case NotchState::open: return 28;
    case NotchState::toast: return 22;
    case NotchState::live:
        if (model.live() == LiveKind::claudeAsk)
            return 22;
        // Other live kinds keep the resting corners chosen below the switch.
        break;
    case NotchState::idle: break;
    }
    return model.hasNotch() ? 10 : 8;
}

} // namespace

NotchRootView::NotchRootView(NotchModel& model, NotchStores stores, Clock& clock, QWidget* parent)
    : QWidget(parent), m_model(model), m_stores(std::move(stores)), m_spring(new NotchSpring(clock, this)),
      m_content(new NotchContentHost(clock, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    connect(m_spring, &NotchSpring::stepped, this, [this] {
        placeContent();
        update();
        Q_EMIT outlineChanged();
    });

    const auto animate = [this] { retarget(true); };
    connect(&m_model, &NotchModel::stateChanged, this, animate);
    connect(&m_model, &NotchModel::liveWingChanged, this, animate);
    connect(&m_model, &NotchModel::liveChanged, this, animate);
    connect(&m_model, &NotchModel::toastChanged, this, animate);
    connect(&m_model, &NotchModel::openHeightChanged, this, animate);
    // A new screen or a switched setting is not a movement of the notch.
    connect(&m_model, &NotchModel::notchChanged, this, [this] { retarget(false); });
    connect(&m_model, &NotchModel::drawsNotchChanged, this, [this] { retarget(false); });

    Clock* views = &clock;
    // The factory reads m_closeThen when it builds the view, so setCloseThen() can follow
    // construction but has to come before the open view is built.
    m_content->setFactory(NotchState::open,
                          [this, views](QWidget* parent) {
                              return new OpenContent(m_model, m_stores, *views, parent, {}, m_closeThen);
                          });
    // The wings and the toast card follow their own changes; they are built anew only when
    // the notch comes to show them.
    m_content->setFactory(NotchState::live,
                          [this, views](QWidget* parent) { return new LiveContent(m_model, m_stores, *views, parent); });
    m_content->setFactory(NotchState::toast, [this](QWidget* parent) { return new ToastContent(m_model, parent); });
    // Comes after the factories, because the host does nothing when asked again for a state it
    // already shows.
    retarget(false);
}

NotchRootView::~NotchRootView() = default;

NotchRootView::Look NotchRootView::target() const
{
    const NotchState state = m_model.state();
    const bool dropped = state == NotchState::open || state == NotchState::toast;
    // With the drawn notch off, a screen without a notch shows nothing at rest.
    const bool hidden = state == NotchState::idle && !m_model.hasNotch() && !m_model.drawsNotch();
    // Hiding changes only the opacity; size and radius still aim at the idle notch.
    return {m_model.size(state), bottomRadius(m_model), hidden ? 0.0 : 1.0, dropped ? 0.45 : 0.0};
}

NotchRootView::Look NotchRootView::current() const
{
    const QList<double>& v = m_spring->value();
    // The indexes follow the order of the list in retarget(): width, height, radius, shadow.
    // Opacity is not sprung but taken from the target, so the outline appears or vanishes at once.
    return {QSizeF(v[0], v[1]), v[2], target().opacity, v[3]};
}

bool NotchRootView::animating() const
{
    return m_spring->moving();
}

void NotchRootView::retarget(bool animate)
{
    const Look look = target();
    const QList<double> values{look.size.width(), look.size.height(), look.bottomRadius, look.shadow};
    if (animate)
        m_spring->animateTo(values);
    else
        m_spring->jumpTo(values);
    // Also runs when just a size changed; the host then keeps its view.
    m_content->showState(m_model.state());
}

QRectF NotchRootView::outlineRect() const
{
    const QSizeF size = current().size;
    const double width = size.width() + 2 * kEar;
    // A notch 200 wide becomes 220 with its ears and starts at x = 280 in a view 780 wide.
    return {(this->width() - width) / 2, 0, width, size.height()};
}

QPainterPath NotchRootView::outline() const
{
    const Look look = current();
    if (look.opacity <= 0)
        return {};
    const QRectF rect = outlineRect();
    return NotchShape{kEar, look.bottomRadius}.path(rect.size()).translated(rect.topLeft());
}

void NotchRootView::setShadowVisible(bool visible)
{
    if (m_shadowVisible == visible)
        return;
    m_shadowVisible = visible;
    update();
}

void NotchRootView::placeContent()
{
    const QRectF rect = outlineRect();
    // Rounds outwards, so the host is never smaller than the fractional outline.
    const QRect frame = rect.toAlignedRect();
    m_content->setGeometry(frame);
    // The content fills the notch between the ears and is cut to the outline.
    m_content->setContentRect(QRect(int(kEar), 0, std::max(0, frame.width() - 2 * int(kEar)), frame.height()));
    // A mask uses the host's own coordinates, so this path is not translated as in outline().
    const QPainterPath path = NotchShape{kEar, current().bottomRadius}.path(rect.size());
    m_content->setMask(QRegion(path.toFillPolygon().toPolygon(), Qt::WindingFill));
}

void NotchRootView::fit(const QRect& rect)
{
    setGeometry(rect);
    // A hidden widget gets its resize event later and an unchanged size brings none, so both steps
    // are done here too.
    placeContent();
    Q_EMIT outlineChanged();
}

void NotchRootView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeContent();
    Q_EMIT outlineChanged();
}

void NotchRootView::paintEvent(QPaintEvent*)
{
    const Look look = current();
    if (look.opacity <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = outline();
    if (m_shadowVisible && look.shadow > 0.01) {
        // A soft shadow 12 points below, spread over about 24 points.
        const QPainterPath shadow = path.translated(0, 12);
        constexpr int kRings = 12;
        for (int i = kRings; i >= 1; --i) {
            QColor colour(0, 0, 0);
            colour.setAlphaF(float(look.shadow / kRings));
            // Pens from 48 down to 4 wide overlap towards the path, half of each on either side.
            // With a shadow of 0.45 each adds 0.0375, and where all 12 overlap the alpha reaches
            // about 0.37.
            painter.setPen(QPen(colour, 24.0 * i / kRings * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(shadow);
        }
    }
    painter.setPen(Qt::NoPen);
    QColor black(0, 0, 0);
    black.setAlphaF(float(look.opacity));
    // Filled last, to cover the shadow that falls inside the outline.
    painter.fillPath(path, black);
}
