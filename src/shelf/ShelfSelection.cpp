/*
 * Turns the application's left-button events into changes of the shelf's selection and into drags
 * out. eventFilter() picks the events that reach a window, handle() checks that they concern the
 * open strip and feeds them to the core with the strip's current geometry, and dragOut() runs when
 * the core reports that a drag begins. Changes to the core go through change(), which compares the
 * state before and after and emits only the signals that apply. The two anchor widgets serve to
 * measure where the strip and its content are.
 */
#include "shelf/ShelfSelection.h"

#include "notch/NotchModel.h"
#include "shelf/AnchorNSView.h"
#include "shelf/ShelfDragOut.h"
#include "shelf/ShelfStore.h"

#include <QCoreApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QWindow>

// Holds a strong reference while a drag is under way, so the selection survives even if the pane
// lets go of its own.
std::shared_ptr<ShelfSelection> ShelfSelection::s_inFlight;

// The only way to create one: dragOut() calls shared_from_this(), which needs a shared owner. The
// constructor is private, so std::make_shared could not reach it.
std::shared_ptr<ShelfSelection> ShelfSelection::make()
{
    return std::shared_ptr<ShelfSelection>(new ShelfSelection);
}

ShelfSelection::ShelfSelection()
    : m_viewport(new AnchorNSView), m_content(new AnchorNSView),
      m_runDrag([](QDrag& drag) { drag.exec(Qt::CopyAction, Qt::CopyAction); })
{
    m_viewport->setObjectName(QStringLiteral("shelf-viewport"));
    m_content->setObjectName(QStringLiteral("shelf-content"));
}

ShelfSelection::~ShelfSelection()
{
    // Takes the event filter off the application if it is still installed. An anchor that has a
    // parent is deleted by that parent, and the guarded pointers read null once that has happened.
    stop();
    // Anchors the pane never placed are still ours.
    if (m_viewport && !m_viewport->parent())
        delete m_viewport;
    if (m_content && !m_content->parent())
        delete m_content;
}

void ShelfSelection::setShelf(ShelfStore* shelf)
{
    m_shelf = shelf;
}

void ShelfSelection::setModel(NotchModel* model)
{
    m_model = model;
}

// Runs a change of the core and signals its effects afterwards, so slots see the finished state. A
// change without effect, such as clearing an empty selection, emits nothing.
template <typename Change> void ShelfSelection::change(Change&& change)
{
    const QSet<QUuid> ids = m_core.ids();
    const std::optional<QUuid> cursor = m_core.cursor();
    const std::optional<QRectF> box = m_core.box();
    const int presses = m_core.presses();
    change();
    // Sent first, so on a press the pane has taken the keyboard before it hears of the new
    // selection.
    if (m_core.presses() != presses)
        Q_EMIT pressesChanged();
    if (m_core.ids() != ids)
        Q_EMIT idsChanged();
    if (m_core.cursor() != cursor)
        Q_EMIT cursorChanged();
    if (m_core.box() != box)
        Q_EMIT boxChanged();
}

QList<ShelfItem> ShelfSelection::items() const
{
    return m_shelf ? m_shelf->items() : QList<ShelfItem>();
}

QList<ShelfItem> ShelfSelection::selected() const
{
    return m_core.selected(items());
}

void ShelfSelection::selectAll()
{
    change([this] { m_core.selectAll(items()); });
}

void ShelfSelection::clear()
{
    change([this] { m_core.clear(); });
}

void ShelfSelection::step(int delta, bool extend)
{
    change([&] { m_core.step(delta, extend, items()); });
}

void ShelfSelection::itemsChanged(const QList<ShelfItem>& before, const QList<ShelfItem>& after)
{
    change([&] { m_core.itemsChanged(before, after); });
}

void ShelfSelection::start()
{
    if (m_started)
        return;
    m_started = true;
    qApp->installEventFilter(this);
}

void ShelfSelection::stop()
{
    if (m_started) {
        m_started = false;
        qApp->removeEventFilter(this);
    }
    // Outside the test above on purpose: a pending press or band is dropped even if the filter was
    // not installed.
    change([this] { m_core.cancel(); });
}

bool ShelfSelection::eventFilter(QObject* watched, QEvent* event)
{
    // A mouse event is seen once for the window and again for every widget it travels through:
    // only the window's counts.
    if (!watched->isWindowType())
        return false;
    switch (event->type()) {
    // The second press of a double click comes as a press and then a double click: only the
    // press counts.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            handle(static_cast<QWindow*>(watched), mouse);
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Moves without the left button held are mere hovering and do not concern the selection.
        if (mouse->buttons() & Qt::LeftButton)
            handle(static_cast<QWindow*>(watched), mouse);
        break;
    }
    default:
        break;
    }
    return false; // every event goes on to the views unchanged
}

StripFrame ShelfSelection::frame() const
{
    // All positions are mapped to the top-level window, the same coordinates in which a window's
    // mouse events arrive. With the viewport at x = 10 and the content scrolled to x = -20, the
    // content offset is -30.
    const QWidget* top = m_viewport->window();
    const QPointF viewportOrigin = m_viewport->mapTo(top, QPointF(0, 0));
    return StripFrame{viewportOrigin, QSizeF(m_viewport->size()),
                      m_content->mapTo(top, QPointF(0, 0)) - viewportOrigin, double(m_content->height())};
}

void ShelfSelection::handle(QWindow* window, QMouseEvent* event)
{
    // The pointer tests come first because frame() uses both anchors unchecked. Events of other
    // windows of the application, such as a menu, fail the window test.
    const bool counts = m_viewport && m_content && m_viewport->isVisible() &&
                        m_viewport->window()->windowHandle() == window && m_model &&
                        m_model->state() == NotchState::open;
    if (!counts) {
        // A press that began on the strip must not go on once an event falls outside these
        // conditions, for example after the notch has closed.
        change([this] { m_core.cancel(); });
        return;
    }
    const QPointF at = event->position();
    const StripFrame strip = frame();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const ShelfSelectionCore::Modifiers modifiers{event->modifiers().testFlag(Qt::ShiftModifier),
                                                      event->modifiers().testFlag(Qt::ControlModifier)};
        change([&] { m_core.down(at, modifiers, strip, items()); });
        break;
    }
    case QEvent::MouseMove: {
        bool drag = false;
        change([&] { drag = m_core.dragged(at, strip, items()); });
        // Started only after change() has returned, so listeners have heard of the new selection
        // before the drag begins its own event loop.
        if (drag)
            dragOut(at, strip);
        break;
    }
    case QEvent::MouseButtonRelease:
        change([this] { m_core.up(); });
        break;
    default:
        break;
    }
}

void ShelfSelection::dragOut(QPointF at, const StripFrame& strip)
{
    if (!m_shelf)
        return;
    ShelfStore* shelf = m_shelf;
    const QList<ShelfDragOut::Piece> pieces = ShelfDragOut::pieces(
        shelf->items(), m_core.ids(), [shelf](const ShelfItem& item) { return shelf->thumbnail(item); });
    // Leaves before anything is marked as under way, so a drag with no files needs no undoing.
    if (pieces.isEmpty())
        return;
    s_inFlight = shared_from_this();
    if (m_model)
        m_model->setDraggingOut(true);

    QList<QUrl> urls;
    for (const ShelfDragOut::Piece& piece : pieces)
        urls.append(piece.url);
    auto* mime = new QMimeData;
    mime->setUrls(urls);
    QPointF origin;
    const QPixmap pixmap = ShelfDragOut::compose(pieces, &origin);
    // The drag is ours, not a widget's: the pane may be gone before the drop.
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(pixmap);
    // The point of the picture that stays under the pointer: the pointer's place in the content
    // less the picture's origin. A pointer at (120, 30) with an origin of (100, 10) gives (20,
    // 20).
    drag->setHotSpot((strip.toContent(at) - origin).toPoint());
    // The session ends when the platform lets go of the drag, which on X11 is once the target has
    // taken the files after the drop: until then this selection, the drag's parent, stays.
    connect(drag, &QObject::destroyed, qApp, [keep = s_inFlight]() mutable {
        // Cleared only if it still names this selection, so a drag that another selection has
        // started since keeps its reference.
        if (s_inFlight == keep)
            s_inFlight.reset();
        // The drag is a child of this selection and is being destroyed right now. If this were the
        // last reference, dropping it here would destroy the parent in the middle of that, so it
        // is handed to the event loop and released later.
        QMetaObject::invokeMethod(
            qApp, [ended = std::move(keep)] {}, Qt::QueuedConnection);
    });
    // Comes last and after the connection above: the drag may already be deleted when this
    // returns, so nothing may use it afterwards.
    m_runDrag(*drag);
}
