#pragma once

#include "platform/PowerAssertion.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QObject>

#include <chrono>
#include <optional>

// Display-sleep assertions through org.freedesktop.ScreenSaver.Inhibit, or, where no such
// service runs (GNOME), the session manager's idle inhibitor. Neither service is ever started
// by a call; an inhibitor also ends when our bus connection closes, so a crash leaks nothing.
class DBusPowerAssertion final : public PowerAssertion
{
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{2000};

    explicit DBusPowerAssertion(QDBusConnection connection, std::chrono::milliseconds timeout = kDefaultTimeout);
    // On the session bus, connected to at the first assertion: nothing of it delays the start.
    DBusPowerAssertion();
    ~DBusPowerAssertion() override;

    void create(const QString& name, std::function<void(std::optional<quint32>)> done) override;
    void release(quint32 id) override;

private:
    enum class Service
    {
        screenSaver,
        gnomeSession,
    };
    struct Held
    {
        Service service;
        quint32 cookie;
    };

    void ask(Service service, const QString& name, std::function<void(std::optional<quint32>)> done);
    QDBusMessage inhibitCall(Service service, const QString& name) const;

    QDBusConnection bus() const;

    std::optional<QDBusConnection> m_connection; // none: the session bus, when first needed
    int m_timeoutMs;
    QObject m_context; // owns the pending answers, so none arrives after we are gone
    QHash<quint32, Held> m_held;
    quint32 m_nextId = 1;
};
