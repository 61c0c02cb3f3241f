#include "shell/PaneArea.h"

#include "shell/PaneHeight.h"
#include "ui/Theme.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>

#include <algorithm>

using namespace std::chrono_literals;

PaneArea::PaneArea(const PaneContext& context, PaneTable::Builder build, QWidget* parent)
    : QWidget(parent), m_context(context),
      m_build(build ? std::move(build) : PaneTable::Builder(&PaneTable::build))
{
    setObjectName(QStringLiteral("PaneArea"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    // The panes' text is set in the shared face unless a pane picks its own.
    setFont(Theme::font(13));
}

PaneArea::~PaneArea() = default;

int PaneArea::paneWidth()
{
    return kWidth - 2 * PaneHeight::kSide;
}

void PaneArea::showTab(NotchTab tab, bool fade)
{
    if (m_hasTab && tab == m_tab)
        return;
    m_hasTab = true;
    m_tab = tab;

    // A pane still fading out from an earlier switch goes at once.
    delete m_leaving;
    m_timer.reset();
    if (m_pane)
        m_pane->setGraphicsEffect(nullptr);
    m_leaving = fade ? m_pane.data() : nullptr;
    if (!fade)
        delete m_pane;

    m_pane = m_build(tab, m_context, this);
    m_pane->show();
    if (fade && m_leaving) {
        m_leavingEffect = new QGraphicsOpacityEffect(m_leaving);
        m_leaving->setGraphicsEffect(m_leavingEffect);
        m_paneEffect = new QGraphicsOpacityEffect(m_pane);
        m_paneEffect->setOpacity(0);
        m_pane->setGraphicsEffect(m_paneEffect);
        m_fadeStart = m_context.clock.elapsed();
        m_timer = m_context.clock.every(16ms, [this] { tick(); });
    }
    measure();
    place();
}

void PaneArea::tick()
{
    const auto gone = m_context.clock.elapsed() - m_fadeStart;
    if (gone >= kFade) {
        endFade();
        return;
    }
    const double eased =
        QEasingCurve(QEasingCurve::OutQuad).valueForProgress(double(gone.count()) / kFade.count());
    if (m_leavingEffect)
        m_leavingEffect->setOpacity(1 - eased);
    if (m_paneEffect)
        m_paneEffect->setOpacity(eased);
}

void PaneArea::endFade()
{
    auto timer = std::move(m_timer); // released once this call is over
    delete m_leaving;
    // At rest the pane draws itself, with no effect in between.
    if (m_pane)
        m_pane->setGraphicsEffect(nullptr);
    measure();
    place();
}

int PaneArea::wanted(const QWidget* pane)
{
    if (!pane)
        return 0;
    // A pane's own minimum counts too: a layout's hint leaves out what the pane paints itself.
    int height = -1;
    if (pane->hasHeightForWidth())
        height = pane->heightForWidth(paneWidth());
    if (height < 0)
        height = pane->sizeHint().height();
    return std::max({0, height, pane->minimumHeight()});
}

void PaneArea::measure()
{
    // While two panes cross-fade the area holds both, so the taller one counts.
    const int pane = std::max(wanted(m_pane), wanted(m_leaving));
    const double reported = PaneHeight::reported(pane);
    if (reported == m_reported)
        return;
    m_reported = reported;
    Q_EMIT reportedHeightChanged(reported);
}

void PaneArea::place()
{
    const int room = std::max(0, height() - PaneHeight::kTop - PaneHeight::kBottom);
    for (QWidget* pane : {m_leaving.data(), m_pane.data()}) {
        if (pane)
            pane->setGeometry(PaneHeight::kSide, PaneHeight::kTop, paneWidth(), std::min(wanted(pane), room));
    }
}

bool PaneArea::event(QEvent* event)
{
    // A pane's updateGeometry() arrives here.
    if (event->type() == QEvent::LayoutRequest) {
        measure();
        place();
    }
    return QWidget::event(event);
}

void PaneArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}
