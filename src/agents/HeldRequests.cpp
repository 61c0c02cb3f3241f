/*
 * Keeps each session's unanswered reply in a map until it is answered, released or expired.
 * Holding gives the timer and the client-gone notice the same kind of callback, which only reports
 * the session through m_expire. Entries leave through remove, so whoever gets the reply from it is
 * the one to answer.
 */
#include "agents/HeldRequests.h"

HeldRequests::HeldRequests(Clock& clock, std::chrono::milliseconds hold,
                           std::function<void(const QString& session)> expire)
    : m_clock(clock), m_hold(hold), m_expire(std::move(expire))
{}

HeldRequests::~HeldRequests()
{
    *m_alive = false;
    while (!m_held.empty())
        release(m_held.begin()->first);
}

QSet<QString> HeldRequests::sessions() const
{
    QSet<QString> ids;
    for (const auto& [session, entry] : m_held)
        ids.insert(session);
    return ids;
}

std::optional<QString> HeldRequests::request(const QString& session) const
{
    const auto found = m_held.find(session);
    if (found == m_held.end())
        return std::nullopt;
    return found->second.request;
}

QUuid HeldRequests::hold(const QString& session, std::shared_ptr<ReplyOnce> reply, const QString& request)
{
    // Must come first, as emplace would leave an existing entry in place.
    release(session);
    const QUuid id = QUuid::createUuid();
    Entry entry{id, reply, m_clock.after(m_hold, expiry(session, id)), m_clock.elapsed(), request};
    // The entry has to be in the map before onClientGone: a callback made at once looks it up
    // there and would otherwise do nothing.
    m_held.emplace(session, std::move(entry));
    // At once when the client has already gone.
    reply->onClientGone(expiry(session, id));
    return id;
}

bool HeldRequests::release(const QString& session)
{
    const std::shared_ptr<ReplyOnce> reply = remove(session);
    if (!reply)
        return false;
    reply->fire();
    return true;
}

std::shared_ptr<ReplyOnce> HeldRequests::take(const QString& session, const std::optional<QUuid>& id)
{
    const auto found = m_held.find(session);
    if (found == m_held.end() || !id || *id != found->second.id)
        return nullptr;
    // Exactly 500 ms is still too soon: held at 1000, a request can be taken from 1501.
    if (m_clock.elapsed() - found->second.at <= answerDelay)
        return nullptr;
    return remove(session);
}

std::shared_ptr<ReplyOnce> HeldRequests::remove(const QString& session)
{
    const auto found = m_held.find(session);
    if (found == m_held.end())
        return nullptr;
    std::shared_ptr<ReplyOnce> reply = std::move(found->second.reply);
    // From the destructor, `session` is this entry's own key, so it must not be used after the
    // erase.
    m_held.erase(found); // cancels the timer
    return reply;
}

std::function<void()> HeldRequests::expiry(const QString& session, const QUuid& id)
{
    // The callback can outlast this object, hence the weak pointer; the flag covers the time while
    // the destructor runs. The id keeps a late callback from expiring the request that replaced
    // its own.
    return [this, alive = std::weak_ptr<bool>(m_alive), session, id] {
        const std::shared_ptr<bool> living = alive.lock();
        if (!living || !*living)
            return;
        const auto found = m_held.find(session);
        if (found != m_held.end() && found->second.id == id)
            m_expire(session);
    };
}
