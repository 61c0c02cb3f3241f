/*
 * Presents the store's sessions as rows while keeping only their ids and the current id. The store
 * can change before refresh() is called, so session() compares both sides and gives nothing where
 * they disagree. refresh() then either announces changed looks or resets the list.
 */
#include "agents/SessionListModel.h"

#include "agents/ClaudeStore.h"

SessionListModel::SessionListModel(const ClaudeStore& store, QObject* parent)
    : QAbstractListModel(parent), m_store(store)
{
    for (const ClaudeSession& session : m_store.sessions())
        m_ids.append(session.id);
}

int SessionListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_ids.size());
}

QVariant SessionListModel::data(const QModelIndex& index, int role) const
{
    const ClaudeSession* row = index.isValid() ? session(index.row()) : nullptr;
    if (!row)
        return {};
    switch (role) {
    case Qt::DisplayRole: return row->name();
    case IdRole: return row->id;
    default: return {};
    }
}

const ClaudeSession* SessionListModel::session(int row) const
{
    const QList<ClaudeSession>& sessions = m_store.sessions();
    // With ids a, b announced and b, a now in the store, both rows give null until refresh() runs.
    if (row < 0 || row >= sessions.size() || row >= m_ids.size() || sessions.at(row).id != m_ids.at(row))
        return nullptr;
    return &sessions.at(row);
}

void SessionListModel::setCurrentId(const QString& id)
{
    if (id == m_current)
        return;
    const int before = rowOf(m_current);
    m_current = id;
    // The old and the new current row are both repainted; -1 stands for an empty or unlisted id
    // and is skipped.
    for (int row : {before, rowOf(m_current)}) {
        if (row >= 0)
            Q_EMIT dataChanged(index(row), index(row));
    }
}

int SessionListModel::rowOf(const QString& id) const
{
    return id.isEmpty() ? -1 : int(m_ids.indexOf(id));
}

void SessionListModel::refresh()
{
    QStringList ids;
    for (const ClaudeSession& session : m_store.sessions())
        ids.append(session.id);
    if (ids == m_ids) {
        // The same sessions in the same places: only their looks change, the scroll stays.
        if (!ids.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(ids.size()) - 1));
        return;
    }
    beginResetModel();
    m_ids = ids;
    endResetModel();
}
