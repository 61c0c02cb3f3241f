#pragma once

#include "platform/PowerAssertion.h"

#include <QList>
#include <QTimer>

// The system's idle inhibitor, granting or refusing; answers arrive later, as over D-Bus.
class RecordingPower final : public PowerAssertion
{
public:
    bool grants = true;
    QList<quint32> held;

    void create(const QString&, std::function<void(std::optional<quint32>)> done) override
    {
        const std::optional<quint32> answer = grants ? std::optional(m_next++) : std::nullopt;
        if (answer)
            held.append(*answer);
        QTimer::singleShot(0, [done = std::move(done), answer] { done(answer); });
    }
    void release(quint32 id) override { held.removeAll(id); }

private:
    quint32 m_next = 1;
};
