/*
 * Takes an idle inhibitor from one of two D-Bus services and hands out ids of its own for them.
 * create() asks the screen saver service first, and an error reply leads to the session manager;
 * only when both fail does the caller get nothing. Each success is stored in m_held with its
 * service and cookie, which release() needs to undo it at the right place.
 */
#include "platform/DBusPowerAssertion.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {
const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kGnomeSession = QStringLiteral("org.gnome.SessionManager");
const QString kGnomeSessionPath = QStringLiteral("/org/gnome/SessionManager");
const QString kApplication = QStringLiteral("Kestrum");
constexpr quint32 kInhibitIdle = 8; // GNOME's flag for "the session may not go idle"
} // namespace

std::shared_ptr<PowerAssertion> PowerAssertion::sessionBus()
{
    return std::make_shared<DBusPowerAssertion>();
}

DBusPowerAssertion::DBusPowerAssertion(QDBusConnection connection, std::chrono::milliseconds timeout)
    : m_connection(std::move(connection)), m_timeoutMs(int(timeout.count()))
{
}

DBusPowerAssertion::DBusPowerAssertion() : m_timeoutMs(int(kDefaultTimeout.count())) {}

// Looked up at each call, so an object made without a connection touches the session bus only when
// it first sends something.
QDBusConnection DBusPowerAssertion::bus() const
{
    return m_connection ? *m_connection : QDBusConnection::sessionBus();
}

DBusPowerAssertion::~DBusPowerAssertion() = default;

QDBusMessage DBusPowerAssertion::inhibitCall(Service service, const QString& name) const
{
    QDBusMessage message;
    if (service == Service::screenSaver) {
        message = QDBusMessage::createMethodCall(kScreenSaver, kScreenSaverPath, kScreenSaver, QStringLiteral("Inhibit"));
        message << kApplication << name;
    } else {
        message = QDBusMessage::createMethodCall(kGnomeSession, kGnomeSessionPath, kGnomeSession, QStringLiteral("Inhibit"));
        // The session manager's Inhibit also takes a window id, 0 here for no window, and flags;
        // the order of the arguments is part of its signature.
        message << kApplication << quint32(0) << name << kInhibitIdle;
    }
    // With no automatic start, a call to an absent service comes back as an error, and that error
    // is what moves ask() on to the next service.
    message.setAutoStartService(false);
    return message;
}

void DBusPowerAssertion::create(const QString& name, std::function<void(std::optional<quint32>)> done)
{
    ask(Service::screenSaver, name, std::move(done));
}

void DBusPowerAssertion::ask(Service service, const QString& name, std::function<void(std::optional<quint32>)> done)
{
    auto* watcher = new QDBusPendingCallWatcher(bus().asyncCall(inhibitCall(service, name), m_timeoutMs), &m_context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &m_context,
                     [this, watcher, service, name, done = std::move(done)]() mutable {
                         watcher->deleteLater();
                         const QDBusPendingReply<quint32> reply = *watcher;
                         if (!reply.isError()) {
                             // Cookies come from two independent services and may be equal, so the
                             // caller gets a number counted here instead.
                             const quint32 id = m_nextId++;
                             m_held.insert(id, Held{service, reply.value()});
                             done(id);
                         } else if (service == Service::screenSaver) {
                             // At most one further round: an error from gnomeSession ends in the
                             // last branch.
                             ask(Service::gnomeSession, name, std::move(done));
                         } else {
                             done(std::nullopt);
                         }
                     });
}

void DBusPowerAssertion::release(quint32 id)
{
    const auto it = m_held.constFind(id);
    if (it == m_held.constEnd())
        return;
    // Copied before the erase, which invalidates the iterator. Erasing first also makes a second
    // release of the same id do nothing.
    const Held held = *it;
    m_held.erase(it);
    // D-Bus method names are case-sensitive, and the two services spell this one differently:
    // UnInhibit and Uninhibit.
    QDBusMessage message =
        held.service == Service::screenSaver
            ? QDBusMessage::createMethodCall(kScreenSaver, kScreenSaverPath, kScreenSaver, QStringLiteral("UnInhibit"))
            : QDBusMessage::createMethodCall(kGnomeSession, kGnomeSessionPath, kGnomeSession, QStringLiteral("Uninhibit"));
    message << held.cookie;
    message.setAutoStartService(false);
    // Nothing to do with the answer: a release that fails still counts as released.
    bus().asyncCall(message, m_timeoutMs);
}
