/*
 * Narrows the store's feed to one session by keeping positions, not copies of events. Both data
 * and outside callers reach a line through event(), which checks the position again, because the
 * feed may have changed before refresh is called.
 */
#include "agents/FeedModel.h"

#include "agents/ClaudeStore.h"

FeedModel::FeedModel(const ClaudeStore& store, QObject* parent) : QAbstractListModel(parent), m_store(store) {}

int FeedModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant FeedModel::data(const QModelIndex& index, int role) const
{
    const ClaudeEvent* line = index.isValid() && role == Qt::DisplayRole ? event(index.row()) : nullptr;
    return line ? QVariant(line->text) : QVariant();
}

const ClaudeEvent* FeedModel::event(int row) const
{
    if (row < 0 || row >= m_rows.size() || m_rows.at(row) >= m_store.feed().size())
        return nullptr;
    const ClaudeEvent& line = m_store.feed().at(m_rows.at(row));
    // If another session's event was put in front, position 0 now holds that one, and the row
    // gives nothing until the next refresh.
    return line.session == m_session ? &line : nullptr;
}

void FeedModel::showSession(const QString& id)
{
    if (id == m_session)
        return;
    m_session = id;
    refresh();
}

QList<qsizetype> FeedModel::lines() const
{
    QList<qsizetype> rows;
    if (m_session.isEmpty())
        return rows;
    const QList<ClaudeEvent>& feed = m_store.feed();
    for (qsizetype i = 0; i < feed.size(); ++i) {
        if (feed.at(i).session == m_session)
            rows.append(i);
    }
    return rows;
}

void FeedModel::refresh()
{
    // Views must not see m_rows change outside the reset, which also makes them drop their
    // indexes.
    beginResetModel();
    m_rows = lines();
    endResetModel();
}
