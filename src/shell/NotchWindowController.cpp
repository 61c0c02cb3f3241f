#include "shell/NotchWindowController.h"

#include "agents/ClaudeStore.h"
#include "core/Prefs.h"
#include "focus/FocusTimer.h"
#include "home/KeepAwake.h"
#include "home/NowPlaying.h"
#include "notch/NotchGeometry.h"
#include "notch/NotchModel.h"
#include "notch/TabPrefs.h"
#include "shell/LiveActivity.h"
#include "shell/NotchPanel.h"
#include "shell/NotchPlacement.h"
#include "shell/NotchRootView.h"
#include "ui/NotchSpring.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QPointer>
#include <QScreen>

#include <cmath>

namespace {

QList<ScreenInfo> describe(const QList<QScreen*>& screens)
{
    QList<ScreenInfo> infos;
    for (const QScreen* screen : screens)
        infos.append(ScreenInfo::of(screen));
    return infos;
}

} // namespace

const std::chrono::milliseconds NotchWindowController::kClosed(qRound(NotchSpring::kResponse * 1000) + 30);

NotchWindowController::NotchWindowController(NotchStores stores, Prefs& prefs, PointerMonitor& pointer, Clock& clock,
                                             QObject* parent)
    : QObject(parent), m_clock(clock), m_prefs(prefs), m_pointer(pointer), m_focus(stores.focus),
      m_music(stores.music), m_claude(stores.claude), m_awake(stores.awake), m_tabPrefs(stores.prefs)
{
    m_dragCountAtDown = m_pointer.dragChangeCount();
    m_screen = NotchGeometry::preferredScreen();
    m_model = std::make_unique<NotchModel>(NotchGeometry(m_screen), m_clock);
    m_panel = std::make_unique<NotchPanel>();
    // Qt delivers the first click on a window that is not active like any other, so the
    // root view can be the panel's only child.
    m_root = new NotchRootView(*m_model, std::move(stores), m_clock, m_panel.get());
    m_root->setShadowVisible(m_panel->compositing());
    m_root->setCloseThen([this](std::function<void()> closed) { closeThen(std::move(closed)); });
    connect(m_root, &NotchRootView::outlineChanged, this, [this] { m_panel->setOutline(m_root->outline()); });
    layout();

    QPointer<NotchWindowController> self(this);
    m_model->setTakeKeyboard([self] {
        if (self)
            self->m_panel->makeKey();
    });

    // The live activity follows every change of the stores it is chosen from; the first run
    // comes with the first change.
    for (QObject* store : std::initializer_list<QObject*>{m_focus, m_music, m_claude, m_awake, m_tabPrefs})
        watchLive(store);

    // The open panel keeps the keyboard only while it is open.
    connect(m_model.get(), &NotchModel::stateChanged, this, [this] {
        if (m_model->state() != NotchState::open && m_panel->isKey())
            m_panel->resignKey();
    });
    // Once editing ends with the pointer away, the panel closes.
    connect(
        m_model.get(), &NotchModel::typingChanged, this,
        [this] {
            if (!m_model->typing() && !m_hovering)
                scheduleClose();
        },
        Qt::QueuedConnection);
    connect(m_model.get(), &NotchModel::draggingOutChanged, this, [this] {
        if (m_model->draggingOut())
            watchDragOut();
    });
    // The panel grows with the open pane, so a taller pane is never clipped.
    connect(m_model.get(), &NotchModel::openHeightChanged, this, &NotchWindowController::layout);
    // The panel's own menus and popovers are seen as they open and close.
    qApp->installEventFilter(this);

    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens)
        watchScreen(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watchScreen(screen);
        replace();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &NotchWindowController::replace, Qt::QueuedConnection);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &NotchWindowController::replace);
    connect(
        &m_prefs, &Prefs::drawnNotchChanged, this,
        [this] {
            m_model->setDrawsNotch(Prefs::drawnNotch());
            replace();
        },
        Qt::QueuedConnection);
}

NotchWindowController::~NotchWindowController()
{
    // The root view refers to the model: the panel goes first.
    m_panel.reset();
}

void NotchWindowController::watchScreen(QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, this, &NotchWindowController::replace);
    connect(screen, &QScreen::availableGeometryChanged, this, &NotchWindowController::replace);
}

void NotchWindowController::layout()
{
    if (!m_screen)
        return;
    const QRectF frame =
        NotchPlacement::panelFrame(m_screen->geometry(), m_model->notchSize(), m_model->openHeight());
    m_panel->setGeometry(frame.toRect());
    m_panel->checkCompositor();
    m_root->fit(m_panel->rect());
    m_root->setShadowVisible(m_panel->compositing());
    m_panel->update();
}

void NotchWindowController::move(QScreen* screen)
{
    if (!screen)
        return;
    const NotchGeometry geometry(screen);
    if (screen == m_screen && geometry.notchSize() == m_model->notchSize()) {
        layout();
        return;
    }
    m_screen = screen;
    m_model->setNotch(geometry.notchSize(), geometry.hasNotch());
    layout();
}

void NotchWindowController::replace()
{
    QScreen* target = allowed(screenUnderPointer());
    move(target ? target : NotchGeometry::preferredScreen());
}

QScreen* NotchWindowController::screenUnderPointer() const
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    const int index = NotchPlacement::screenAt(describe(screens), m_pointer.position());
    return index >= 0 ? screens[index] : nullptr;
}

QScreen* NotchWindowController::allowed(QScreen* screen) const
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    const int index = NotchPlacement::allowed(describe(screens), int(screens.indexOf(screen)), Prefs::drawnNotch());
    return index >= 0 ? screens[index] : nullptr;
}

QRectF NotchWindowController::hotRect() const
{
    if (!m_screen)
        return {};
    const NotchState state = m_model->state();
    NotchState shown = state;
    if (state != NotchState::open && state != NotchState::toast)
        shown = m_model->live() ? NotchState::live : NotchState::idle;
    return NotchPlacement::hotRect(m_screen->geometry(), m_model->size(shown), state == NotchState::open);
}

QRectF NotchWindowController::dropZone() const
{
    if (!m_screen)
        return {};
    return NotchPlacement::dropZone(m_screen->geometry(), m_model->notchSize().height());
}

void NotchWindowController::startMouseTracking()
{
    if (m_tracking)
        return;
    m_tracking = true;
    connect(&m_pointer, &PointerMonitor::event, this, &NotchWindowController::handleMouse);
    m_pointer.start();
}

void NotchWindowController::closeThen(std::function<void()> closed)
{
    const bool showing = m_model->state() != m_model->restingState();
    m_model->forceClose();
    m_closing.reset();
    if (!showing) {
        closed();
        return;
    }
    m_closing = m_clock.after(kClosed, [this, closed = std::move(closed)] {
        auto fired = std::move(m_closing); // released once this call is over
        closed();
    });
}

void NotchWindowController::setHovering(bool inside)
{
    m_hovering = inside;
    m_panel->setIgnoresMouse(!inside);
}

bool NotchWindowController::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Hide) || !watched->isWidgetType())
        return false;
    const auto* widget = static_cast<QWidget*>(watched);
    if (widget->windowType() != Qt::Popup || !widget->parentWidget() ||
        widget->parentWidget()->window() != m_panel.get())
        return false;
    if (type == QEvent::Show) {
        m_popupHold = true;
        m_closeWork.reset();
    } else {
        // After the press that closed it has been seen, so that press is the popup's alone.
        QMetaObject::invokeMethod(this, &NotchWindowController::popupClosed, Qt::QueuedConnection);
    }
    return false;
}

void NotchWindowController::popupClosed()
{
    if (!m_popupHold)
        return;
    if (QWidget* popup = QApplication::activePopupWidget();
        popup && popup->parentWidget() && popup->parentWidget()->window() == m_panel.get())
        return; // another of ours opened meanwhile
    m_popupHold = false;
    // The pointer moved on while the popup had it: the usual rule, once, from where it is now.
    m_pointer.refresh();
    const bool inside = NotchPlacement::contains(hotRect(), m_pointer.position());
    setHovering(inside);
    if (!inside)
        scheduleClose();
}

void NotchWindowController::handleMouse(PointerEventType type)
{
    const QPointF pointer = m_pointer.position();
    switch (type) {
    case PointerEventType::leftUp: m_model->setDropTargeted(false); return;

    case PointerEventType::leftDown: {
        m_dragCountAtDown = m_pointer.dragChangeCount();
        // A panel opened from a shortcut, or being typed in, stays open when the pointer
        // leaves; a click elsewhere closes it (a click that only closes its popup does not).
        if (!m_popupHold && (m_model->openedByKeyboard() || m_model->typing()) &&
            m_model->state() == NotchState::open && !NotchPlacement::contains(hotRect(), pointer))
            m_model->forceClose();
        // A click on a toast opens the notch on the toast's tab.
        if (m_model->state() == NotchState::toast && NotchPlacement::contains(hotRect(), pointer)) {
            setHovering(true);
            m_closeWork.reset();
            m_model->open();
        }
        return;
    }

    case PointerEventType::moved:
    case PointerEventType::leftDragged: break;
    }
    // The pointer may wander below the panel over its popup's items.
    if (m_popupHold)
        return;

    followPointer();
    // The drag's types are read only for a drag that began since the last press.
    const bool fileDrag = type == PointerEventType::leftDragged &&
                          m_pointer.dragChangeCount() != m_dragCountAtDown && m_pointer.dragCarriesFiles();
    const QRectF zone = fileDrag && m_model->state() != NotchState::open ? dropZone() : hotRect();
    const bool inside = NotchPlacement::contains(zone, pointer);
    if (inside == m_hovering)
        return;
    setHovering(inside);
    if (!inside) {
        scheduleClose();
        return;
    }
    m_closeWork.reset();
    const bool afterDragOut = m_clock.now() < m_model->dragOutEnded().addMSecs(kDragOutHold.count());
    if (fileDrag && !m_model->draggingOut() && !afterDragOut) {
        m_model->setTab(NotchTab::shelf);
        m_model->setDropTargeted(true);
        m_model->open();
        return;
    }
    // The permission prompt stays when the pointer comes to answer it; a click on it off its
    // buttons opens the panel.
    if (type == PointerEventType::moved && !showsPrompt())
        m_model->open();
}

bool NotchWindowController::showsPrompt() const
{
    return m_model->state() == NotchState::live && m_model->live() == LiveKind::claudeAsk;
}

void NotchWindowController::scheduleClose()
{
    m_closeWork.reset();
    QPointer<NotchWindowController> self(this);
    m_closeWork = m_clock.after(kCloseDelay, [self] {
        if (!self)
            return;
        auto done = std::move(self->m_closeWork); // released once this call returns
        if (!self->m_hovering && !self->m_popupHold)
            self->m_model->close();
    });
}

void NotchWindowController::watchDragOut()
{
    m_dragTimer.reset();
    QPointer<NotchWindowController> self(this);
    m_dragTimer = m_clock.every(kDragOutTick, [self] {
        if (self)
            self->dragOutTick();
    });
}

void NotchWindowController::dragOutTick()
{
    if (!m_model->draggingOut()) {
        auto done = std::move(m_dragTimer);
        return;
    }
    m_pointer.refresh();
    const bool inside = NotchPlacement::contains(hotRect(), m_pointer.position());
    setHovering(inside);
    if (!inside)
        m_model->closeForDrag();
    if (!m_pointer.leftButtonPressed()) {
        auto done = std::move(m_dragTimer);
        m_model->setDraggingOut(false);
    }
}

void NotchWindowController::followPointer()
{
    const QPointF pointer = m_pointer.position();
    if (m_screen && NotchPlacement::contains(m_screen->geometry(), pointer))
        return;
    if (m_model->state() == NotchState::open || m_model->pinned() || m_model->draggingOut() || m_hovering)
        return;
    if (QScreen* target = allowed(screenUnderPointer()))
        move(target);
}

void NotchWindowController::watchLive(QObject* store)
{
    if (!store)
        return;
    static const QMetaMethod schedule =
        staticMetaObject.method(staticMetaObject.indexOfSlot("scheduleLive()"));
    const QMetaObject* meta = store->metaObject();
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Signal)
            connect(store, method, this, schedule);
    }
}

void NotchWindowController::scheduleLive()
{
    if (m_livePending)
        return;
    m_livePending = true;
    // Delivered once the change has landed and whatever else it set off has run.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_livePending = false;
            recomputeLive();
        },
        Qt::QueuedConnection);
}

double NotchWindowController::wing(std::optional<LiveKind> kind, const FocusTimer& focus, const ClaudeStore& claude,
                                   const KeepAwake& awake)
{
    return LiveActivity::wing(kind, focus, claude, awake);
}

void NotchWindowController::recomputeLive()
{
    const QPointer<NotchModel> model(m_model.get());
    if (!model || !m_focus || !m_music || !m_claude || !m_awake || !m_tabPrefs)
        return;
    const TabPrefs& prefs = *m_tabPrefs;
    const std::optional<LiveKind> kind = LiveActivity::choose(prefs, *m_focus, *m_music, *m_claude, *m_awake);
    model->setLive(kind);
    // Small differences are left alone, so the wings do not twitch.
    const double width = wing(kind, *m_focus, *m_claude, *m_awake);
    if (std::abs(model->liveWing() - width) > 0.5)
        model->setLiveWing(width);

    QSet<NotchTab> attention;
    if (prefs.alerts(NotchTab::claude) && m_claude->needsAttention())
        attention.insert(NotchTab::claude);
    const QList<NotchTab> visible = prefs.visibleTabs();
    if (prefs.hidden().contains(model->tab()) && !visible.isEmpty())
        model->setTab(visible.first());
    if (model->attention() != attention)
        model->setAttention(attention);
}
