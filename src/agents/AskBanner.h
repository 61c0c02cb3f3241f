#pragma once

#include "agents/ClaudeSession.h"

#include <QString>
#include <QUuid>
#include <QWidget>

#include <optional>

class ClaudeStore;
class Clock;
class Orb;
class PillButton;
class QLabel;
class RequestText;

// The banner over the feed of a session that waits for permission: what the agent wants to do
// and, while the store holds the request, Deny and Allow; otherwise a button that brings the
// agent's host application forward, where its own prompt waits.
class AskBanner : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSideMargin = 10;
    static constexpr int kTopMargin = 8;
    static constexpr double kRadius = 12;

    AskBanner(ClaudeStore& store, Clock& clock, QWidget* parent = nullptr);

    // Shows `session` as the store has it now.
    void setSession(const ClaudeSession& session);
    const QString& sessionId() const { return m_session; }
    // The request Deny and Allow answer: the one whose text is on screen.
    const std::optional<QUuid>& shownRequest() const { return m_heldID; }

    // Whether the store holds a request of `session` that the banner can show in full.
    static bool answerable(const ClaudeStore& store, const ClaudeSession& session);
    bool showsAnswers() const { return m_answers; }

    QLabel* heading() const { return m_heading; }
    RequestText* request() const { return m_request; }
    PillButton* denyButton() const { return m_deny; }
    PillButton* allowButton() const { return m_allow; }
    PillButton* hostButton() const { return m_host; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void answer(bool allow);
    void showHost();

    ClaudeStore& m_store;
    QString m_session;
    std::optional<QUuid> m_heldID;
    bool m_answers = false;
    Orb* m_orb;
    QLabel* m_heading;
    RequestText* m_request;
    PillButton* m_deny;
    PillButton* m_allow;
    PillButton* m_host;
};
