/*
 * Shows the session model as painted rows, turns a left press and release on the same row into
 * sessionClicked, and keeps an Orb widget over the mark of each moving session. m_pressed holds
 * the row under the press, or -1, and the row delegate reads it through pressedRow(). The orbs are
 * keyed by session id and lie in the viewport, so placeOrbs() has to run after whatever moves the
 * rows: model changes, scrolling, resizing and new geometry.
 */
#include "agents/SessionList.h"

#include "agents/ListLook.h"
#include "agents/SessionListModel.h"
#include "agents/SessionRow.h"
#include "ui/Orb.h"

#include <QMouseEvent>

SessionList::SessionList(SessionListModel& model, Clock& clock, QWidget* parent)
    : QListView(parent), m_model(model), m_clock(clock), m_row(new SessionRow(clock, this))
{
    setObjectName(QStringLiteral("sessions"));
    setModel(&m_model);
    setItemDelegate(m_row);
    ListLook::apply(*this);

    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] {
        // After a reset the same row number may be another session, so a press under way is
        // dropped; a change in place keeps it.
        m_pressed = -1;
        placeOrbs();
    });
    connect(&m_model, &QAbstractItemModel::dataChanged, this, [this] { placeOrbs(); });
}

Orb* SessionList::orb(const QString& sessionId) const
{
    return m_orbs.value(sessionId);
}

void SessionList::placeOrbs()
{
    QSet<QString> wanted;
    for (int row = 0; row < m_model.rowCount(); ++row) {
        const ClaudeSession* session = m_model.session(row);
        if (!session || !SessionRow::moving(session->status))
            continue;
        wanted.insert(session->id);
        const bool asking = session->status == ClaudeSession::Status::asking;
        // Looked up by id, so an orb follows its session to another row; a null entry is either
        // new or one whose widget is gone.
        QPointer<Orb>& orb = m_orbs[session->id];
        if (!orb)
            orb = new Orb(asking, m_clock, viewport());
        else
            orb->setAsking(asking); // the same look keeps its motion
        const QRect marker = SessionRow::markerRect(rowRect(row));
        orb->setGeometry(marker);
        // Only the orbs of rows in sight move.
        orb->setVisible(viewport()->rect().intersects(marker));
    }
    for (auto it = m_orbs.begin(); it != m_orbs.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        delete it.value();
        it = m_orbs.erase(it);
    }
}

void SessionList::setPressed(int row)
{
    if (row == m_pressed)
        return;
    const int before = m_pressed;
    m_pressed = row;
    for (int r : {before, row}) {
        if (r >= 0)
            viewport()->update(rowRect(r));
    }
}

void SessionList::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The whole rectangle of a row is its button, the gap below it included.
    setPressed(indexAt(event->position().toPoint()).row());
    event->accept();
}

void SessionList::mouseMoveEvent(QMouseEvent* event)
{
    // A press that slides off its row lets go of it: no click.
    if (m_pressed >= 0 && !rowRect(m_pressed).contains(event->position().toPoint()))
        setPressed(-1);
    event->accept();
}

void SessionList::mouseReleaseEvent(QMouseEvent* event)
{
    // Kept before setPressed() clears it. The release of another button ends the press too, but
    // does not click.
    const int row = m_pressed;
    setPressed(-1);
    if (event->button() != Qt::LeftButton || row < 0 || !rowRect(row).contains(event->position().toPoint()))
        return;
    if (const ClaudeSession* session = m_model.session(row))
        Q_EMIT sessionClicked(session->id);
}

void SessionList::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event); // a quick second click is one more click
}

void SessionList::scrollContentsBy(int dx, int dy)
{
    // The base call comes first: scrolling the viewport carries its child widgets along, so orbs
    // placed before it would be shifted twice.
    QListView::scrollContentsBy(dx, dy);
    placeOrbs();
}

void SessionList::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    placeOrbs();
}

void SessionList::updateGeometries()
{
    QListView::updateGeometries();
    placeOrbs();
}
