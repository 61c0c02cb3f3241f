#pragma once

#include "agents/ReplyOnce.h"

#include <QByteArray>
#include <QList>

#include <memory>
#include <optional>

// A permission request's reply handle without a listener: records every reply handed over and
// answers whether it reached the client. The state outlives the test's copy, as the store may
// keep the handle longer.
class RecordingReply
{
public:
    struct State
    {
        QList<std::optional<QByteArray>> sent; // in order; the store must never send twice
        bool clientGone = false;
        bool holdDelivery = false; // keep the delivery report until deliver() is called
        ReplyOnce::Delivered pending;
    };

    RecordingReply()
        : m_state(std::make_shared<State>()),
          m_handle(std::make_shared<ReplyOnce>(
              [state = m_state](std::optional<QByteArray> body, ReplyOnce::Delivered delivered) {
                  state->sent.append(std::move(body));
                  if (!delivered)
                      return;
                  if (state->holdDelivery)
                      state->pending = std::move(delivered);
                  else
                      delivered(!state->clientGone);
              }))
    {}

    const std::shared_ptr<ReplyOnce>& handle() const { return m_handle; }
    const QList<std::optional<QByteArray>>& sent() const { return m_state->sent; }
    int count() const { return int(m_state->sent.size()); }
    // Exactly one reply, and it was the empty one.
    bool releasedOnce() const { return count() == 1 && !m_state->sent.first().has_value(); }

    // The agent was interrupted: the connection closed before an answer.
    void leave()
    {
        m_state->clientGone = true;
        m_handle->markClientGone();
        m_handle->reportClientGone();
    }
    // The client closed, but the listener has not reported it yet.
    void leaveUnnoticed()
    {
        m_state->clientGone = true;
        m_handle->markClientGone();
    }
    void holdDelivery() { m_state->holdDelivery = true; }
    void deliver(bool ok)
    {
        if (auto delivered = std::exchange(m_state->pending, {}))
            delivered(ok);
    }

private:
    std::shared_ptr<State> m_state;
    std::shared_ptr<ReplyOnce> m_handle;
};
