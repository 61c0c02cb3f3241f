#pragma once

#include "shelf/AnchorNSView.h"
#include "shelf/ShelfItem.h"
#include "shelf/ShelfSelectionCore.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class NotchModel;
class QDrag;
class QMouseEvent;
class QWindow;
class ShelfStore;

// The selection of the shelf's strip. It watches the application's left-button events without
// taking any from the views (a press on a tile's own button stays the button's), hit-tests the
// strip by its fixed geometry, and starts dragging the selected files out as a copy.
//
// It is made shared and never parented to the pane's widgets: a drag out runs a nested event
// loop in which the notch may close and the pane go, while the drag still needs its source.
class ShelfSelection : public QObject, public std::enable_shared_from_this<ShelfSelection>
{
    Q_OBJECT
    Q_PROPERTY(int presses READ presses NOTIFY pressesChanged)

public:
    // Runs a prepared drag; the real one is QDrag::exec offering only a copy. The platform deletes
    // the drag once the session is over; a runner of its own must delete it when done.
    using DragRunner = std::function<void(QDrag& drag)>;

    static std::shared_ptr<ShelfSelection> make();
    ~ShelfSelection() override;

    // The visible part of the strip, which does not scroll, and the row of tiles, which does.
    // The pane places them; they belong to the selection until it does.
    AnchorNSView* viewport() const { return m_viewport; }
    AnchorNSView* content() const { return m_content; }

    // Both are held weakly: a store or model that went away reads as an empty shelf and a notch
    // that is not open.
    void setShelf(ShelfStore* shelf);
    void setModel(NotchModel* model);

    const QSet<QUuid>& ids() const { return m_core.ids(); }
    const std::optional<QUuid>& cursor() const { return m_core.cursor(); }
    const std::optional<QUuid>& anchor() const { return m_core.anchor(); }
    const std::optional<QRectF>& box() const { return m_core.box(); }
    int presses() const { return m_core.presses(); }

    QList<ShelfItem> selected() const;
    void selectAll();
    void clear();
    void step(int delta, bool extend);
    void itemsChanged(const QList<ShelfItem>& before, const QList<ShelfItem>& after);

    // Watching the mouse: start() is idempotent; stop() forgets a pending press and the band.
    void start();
    void stop();
    bool started() const { return m_started; }

    void setDragRunner(DragRunner runner) { m_runDrag = std::move(runner); }
    // The selection whose drag out is under way (until the target has its files), if any.
    static ShelfSelection* inFlight() { return s_inFlight.get(); }

Q_SIGNALS:
    void idsChanged();
    void cursorChanged();
    void boxChanged();
    void pressesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ShelfSelection();
    QList<ShelfItem> items() const;
    void handle(QWindow* window, QMouseEvent* event);
    StripFrame frame() const;
    void dragOut(QPointF at, const StripFrame& frame);
    template <typename Change> void change(Change&& change);

    ShelfSelectionCore m_core;
    QPointer<AnchorNSView> m_viewport;
    QPointer<AnchorNSView> m_content;
    QPointer<ShelfStore> m_shelf;
    QPointer<NotchModel> m_model;
    bool m_started = false;
    DragRunner m_runDrag;

    static std::shared_ptr<ShelfSelection> s_inFlight;
};
