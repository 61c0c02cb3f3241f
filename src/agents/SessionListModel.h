#pragma once

#include "agents/ClaudeSession.h"

#include <QAbstractListModel>
#include <QStringList>

class ClaudeStore;

// The agent store's sessions as the agents tab lists them, in the store's order, with the one
// the detail shows marked. Reads the store on every call; holds only the ids it last announced,
// to tell a change in place from a new list.
class SessionListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role
    {
        IdRole = Qt::UserRole + 1,
    };

    explicit SessionListModel(const ClaudeStore& store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The session of a row; none while the list is being replaced.
    const ClaudeSession* session(int row) const;
    // The session the detail shows; its row is drawn selected.
    const QString& currentId() const { return m_current; }
    void setCurrentId(const QString& id);
    int rowOf(const QString& id) const;

    // The store's sessions changed.
    void refresh();

private:
    const ClaudeStore& m_store;
    QStringList m_ids;
    QString m_current;
};
