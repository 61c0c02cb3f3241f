#pragma once

#include "agents/ClaudeSession.h"

#include <QString>
#include <QWidget>

#include <optional>

class AskBanner;
class ClaudeStore;
class Clock;
class ElidedLabel;
class EventRow;
class FeedModel;
class QLabel;
class QListView;
class QVBoxLayout;
class SessionList;
class SessionListModel;

// The agents tab once sessions are known: the list of sessions on the left; on the right the
// session shown, its header line, the ask banner while it waits for permission, and its feed.
class SessionView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kListWidth = 236;
    static constexpr int kSpacing = 20;

    SessionView(ClaudeStore& store, Clock& clock, QWidget* parent = nullptr);

    // Shows `current` (none: the detail is empty) beside the store's sessions.
    void showSession(const std::optional<ClaudeSession>& current);
    // The store's sessions or feed changed.
    void refreshSessions();
    void refreshFeed();

    // "name  ·  ~/folder", the home folder written as "~"; "No folder" without a folder.
    static QString headerText(const std::optional<ClaudeSession>& session);

    SessionList* list() const { return m_list; }
    SessionListModel* sessions() const { return m_sessions; }
    FeedModel* feed() const { return m_feed; }
    QListView* feedList() const { return m_feedList; }
    ElidedLabel* header() const { return m_header; }
    AskBanner* banner() const { return m_banner; }
    QLabel* emptyFeed() const { return m_empty; }

Q_SIGNALS:
    void sessionClicked(const QString& id);

private:
    void updateFeedFace();

    ClaudeStore& m_store;
    SessionListModel* m_sessions;
    FeedModel* m_feed;
    SessionList* m_list;
    ElidedLabel* m_header;
    AskBanner* m_banner;
    QListView* m_feedList;
    EventRow* m_eventRow;
    QLabel* m_empty;
    QVBoxLayout* m_detail;
};
