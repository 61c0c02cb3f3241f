#include "shell/OpenContent.h"

#include "notch/NotchModel.h"
#include "notch/TabPrefs.h"
#include "shelf/AcceptDrop.h"
#include "shell/OpenHeader.h"
#include "shell/PaneArea.h"
#include "shell/PaneHeight.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QShortcut>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kHeaderSide = 14;
} // namespace

OpenContent::OpenContent(NotchModel& model, const NotchStores& stores, Clock& clock, QWidget* parent,
                         PaneTable::Builder build, PaneContext::CloseThen closeThen)
    : QWidget(parent), m_model(model), m_stores(stores), m_context{model, m_stores, clock, std::move(closeThen)}
{
    setObjectName(QStringLiteral("OpenContent"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);

    m_header = new OpenHeader(
        m_model, m_stores, [this](NotchTab tab) { chooseTab(tab); }, this);
    m_area = new PaneArea(m_context, std::move(build), this);
    connect(m_area, &PaneArea::reportedHeightChanged, this, &OpenContent::applyHeight);
    connect(&m_model, &NotchModel::tabChanged, this,
            [this] { m_area->showTab(m_model.tab(), m_fadeNextTab); });
    connect(&m_model, &NotchModel::notchChanged, this, &OpenContent::place);
    m_area->showTab(m_model.tab(), false);
    place();
    makeKeys();
    setAcceptDrops(true);
    // Presses anywhere in the panes are looked at before they land (see eventFilter).
    qApp->installEventFilter(this);
}

OpenContent::~OpenContent() = default;

int OpenContent::headerHeight() const
{
    return std::max(32, int(std::ceil(m_model.notchSize().height())));
}

void OpenContent::chooseTab(NotchTab tab)
{
    m_fadeNextTab = true;
    m_model.setTab(tab);
    m_fadeNextTab = false;
}

void OpenContent::applyHeight(double reported)
{
    if (const auto height = PaneHeight::next(reported, m_model.openHeight()))
        m_model.setOpenHeight(*height);
    place();
}

void OpenContent::place()
{
    // Laid out at the open notch's full width, centred, so that nothing reflows while the
    // outline grows around it; the outline cuts off what lies outside it.
    const int left = (width() - PaneArea::kWidth) / 2;
    const int header = headerHeight();
    m_header->setGeometry(left + kHeaderSide, 0, PaneArea::kWidth - 2 * kHeaderSide, header);
    m_area->setGeometry(left, header, PaneArea::kWidth, int(std::ceil(m_area->reportedHeight())));
}

void OpenContent::makeKeys()
{
    // Window shortcuts: they act only while the panel is the key window, which a hover
    // opening never makes it.
    for (int n = 1; n <= 9; ++n) {
        auto* key = new QShortcut(QKeySequence(Qt::ControlModifier | Qt::Key(Qt::Key_0 + n)), this);
        connect(key, &QShortcut::activated, this, [this, n] {
            const QList<NotchTab> visible = m_stores.prefs ? m_stores.prefs->visibleTabs() : NotchTabs::all();
            if (n <= visible.size())
                m_model.setTab(visible.at(n - 1));
        });
        m_tabKeys.append(key);
    }
    enableTabKeys();
    if (m_stores.prefs)
        connect(m_stores.prefs, &TabPrefs::changed, this, &OpenContent::enableTabKeys);

    auto* pin = new QShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_P), this);
    connect(pin, &QShortcut::activated, this, [this] { m_model.setPinned(!m_model.pinned()); });
    // A pane's focused widget may take Escape first by accepting its ShortcutOverride.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { m_model.forceClose(); });
}

void OpenContent::enableTabKeys()
{
    // A digit past the visible tabs has no key at all, so it reaches the focused widget.
    const qsizetype visible = m_stores.prefs ? m_stores.prefs->visibleTabs().size() : NotchTabs::all().size();
    for (qsizetype i = 0; i < m_tabKeys.size(); ++i)
        m_tabKeys[i]->setEnabled(i < visible);
}

bool OpenContent::eventFilter(QObject* watched, QEvent* event)
{
    // A press on a pane's widget that takes focus by click hands the keyboard to the panel,
    // so that what is typed next lands there.
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!m_area->isAncestorOf(widget) || window()->isActiveWindow())
        return false;
    for (QWidget* w = widget; w && w != m_area; w = w->parentWidget()) {
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
            m_model.takeKeyboard();
            break;
        }
    }
    return false;
}

bool OpenContent::dropsHeldBack() const
{
    return m_model.draggingOut() || m_context.clock.now() < m_model.dragOutEnded().addMSecs(kDragOutHoldMs);
}

void OpenContent::dragEnterEvent(QDragEnterEvent* event)
{
    if (!carriesFiles(*event->mimeData())) {
        event->ignore();
        return;
    }
    m_model.setDropTargeted(!dropsHeldBack());
    event->acceptProposedAction();
}

void OpenContent::dragMoveEvent(QDragMoveEvent* event)
{
    if (carriesFiles(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void OpenContent::dragLeaveEvent(QDragLeaveEvent*)
{
    m_model.setDropTargeted(false);
}

void OpenContent::dropEvent(QDropEvent* event)
{
    m_model.setDropTargeted(false);
    if (dropsHeldBack() || !m_stores.shelf || !carriesFiles(*event->mimeData())) {
        event->ignore();
        return;
    }
    m_model.setTab(NotchTab::shelf);
    // The files arrive on the shelf a moment after the drop is answered.
    if (acceptDrop(*event->mimeData(), *m_stores.shelf))
        event->acceptProposedAction();
    else
        event->ignore();
}

void OpenContent::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}
