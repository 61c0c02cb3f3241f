#pragma once

#include "agents/ReplyOnce.h"
#include "platform/Clock.h"

#include <QSet>
#include <QString>
#include <QUuid>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

// The permission requests the agent store holds for an answer from the notch, at most one per
// session. Each is answered exactly once: by its answer, by a release, or when this object
// goes. Main thread only.
class HeldRequests
{
public:
    // No answer is taken this soon after a request was held: a click meant for what was on
    // screen a moment earlier must not allow what has just appeared.
    static constexpr std::chrono::milliseconds answerDelay{500};

    // `expire` is called with the session whose request must now be let go: its hold ran out,
    // or its client went away. It is expected to call release.
    HeldRequests(Clock& clock, std::chrono::milliseconds hold,
                 std::function<void(const QString& session)> expire);
    // Lets every request still held go with the empty reply.
    ~HeldRequests();

    HeldRequests(const HeldRequests&) = delete;
    HeldRequests& operator=(const HeldRequests&) = delete;

    bool contains(const QString& session) const { return m_held.count(session) > 0; }
    QSet<QString> sessions() const;
    // The one-line request text the held request was shown with.
    std::optional<QString> request(const QString& session) const;

    // Holds `reply` under a fresh id. A request already held for the session is let go first.
    QUuid hold(const QString& session, std::shared_ptr<ReplyOnce> reply, const QString& request);
    // Answers the held request with the empty reply; false when none was held.
    bool release(const QString& session);
    // Takes the held request out for an answer: none when nothing is held, when `id` is not the
    // held request's, or while the answer delay has not passed; it then stays held.
    std::shared_ptr<ReplyOnce> take(const QString& session, const std::optional<QUuid>& id);

private:
    struct Entry
    {
        QUuid id;
        std::shared_ptr<ReplyOnce> reply;
        std::unique_ptr<ClockTimer> timer;
        std::chrono::milliseconds at; // on the continuous clock, so a wall-clock jump cannot block answers
        QString request;
    };

    std::shared_ptr<ReplyOnce> remove(const QString& session);
    // Calls `expire` unless the session's held request has changed since.
    std::function<void()> expiry(const QString& session, const QUuid& id);

    Clock& m_clock;
    std::chrono::milliseconds m_hold;
    std::function<void(const QString&)> m_expire;
    std::map<QString, Entry> m_held;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
