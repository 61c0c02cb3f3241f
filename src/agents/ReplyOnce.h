#pragma once

#include <QByteArray>

#include <functional>
#include <mutex>
#include <optional>

// The reply to one held permission request, which goes out at most once. No body means
// "nothing to say" (204); a body is the decision (200). The handle also learns when the client
// has gone away (the agent was interrupted, or curl gave up), so that the request can be let
// go instead of offering an answer nobody will receive.
class ReplyOnce
{
public:
    // Runs on the main thread once the reply was written to the client (true) or could not be,
    // because the client had gone (false).
    using Delivered = std::function<void(bool delivered)>;
    // Hands the reply to the request's connection; it must not block.
    using Send = std::function<void(std::optional<QByteArray> body, Delivered delivered)>;

    explicit ReplyOnce(Send send);
    // A handle dropped without an answer lets the client go with the empty reply.
    ~ReplyOnce();

    ReplyOnce(const ReplyOnce&) = delete;
    ReplyOnce& operator=(const ReplyOnce&) = delete;

    // The first use hands the reply over and answers true; every later use does nothing and
    // answers false (its `delivered` is not called).
    bool fire(std::optional<QByteArray> body = std::nullopt, Delivered delivered = {});
    bool isDone() const;

    bool clientGone() const;
    // `gone` runs on the main thread when the client leaves before a reply was handed over;
    // at once when it already has. At most once.
    void onClientGone(std::function<void()> gone);

    // The listener's side: the connection saw the client leave (any thread), then the report
    // on the main thread.
    void markClientGone();
    void reportClientGone();

private:
    std::function<void()> takeGoneCallback(); // under the lock

    mutable std::mutex m_lock;
    bool m_done = false;
    bool m_gone = false;
    bool m_goneReported = false;
    std::function<void()> m_onGone;
    Send m_send;
};
