#pragma once

#include "agents/ClaudeEvent.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

class ClaudeStore;

// The feed lines of one session, newest first, as the agents tab shows them under its detail.
// Holds only where they stand in the store's feed, found again whenever the feed changes.
class FeedModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit FeedModel(const ClaudeStore& store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The line of a row; none while the feed is being replaced.
    const ClaudeEvent* event(int row) const;
    // The lines of this session (none for the empty id).
    void showSession(const QString& id);
    const QString& session() const { return m_session; }
    // The store's feed changed.
    void refresh();

private:
    QList<qsizetype> lines() const;

    const ClaudeStore& m_store;
    QString m_session;
    QList<qsizetype> m_rows; // positions in the store's feed
};
