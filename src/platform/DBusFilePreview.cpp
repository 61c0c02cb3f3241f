/*
 * Sends the file's URL to the previewer on the session bus and reports through the callback when
 * the name is neither owned nor startable, or when the call fails or times out. A successful call
 * drops the callback unused.
 */
#include "platform/DBusFilePreview.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QUrl>

const QString DBusFilePreview::kService = QStringLiteral("org.gnome.NautilusPreviewer");

QString DBusFilePreview::uri(const QString& path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

void DBusFilePreview::show(const QString& path, std::function<void()> unavailable)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusConnectionInterface* names = bus.isConnected() ? bus.interface() : nullptr;
    // The activatable names count too: a previewer that is not running yet is started by the call
    // itself.
    const bool there = names && (names->isServiceRegistered(kService).value() ||
                                 names->activatableServiceNames().value().contains(kService));
    if (!there) {
        // Queued, so the callback never runs inside show(), and is dropped if this object is
        // destroyed first.
        if (unavailable)
            QMetaObject::invokeMethod(this, std::move(unavailable), Qt::QueuedConnection);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, QStringLiteral("/org/gnome/NautilusPreviewer"), kService, QStringLiteral("ShowFile"));
    // The C++ types set the D-Bus signature: string, 32-bit integer, boolean.
    call << uri(path) << 0 << false;
    // Starting the previewer can take a moment; one that never answers counts as none.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kStartTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [watcher, unavailable = std::move(unavailable)] {
                if (watcher->isError() && unavailable)
                    unavailable();
                watcher->deleteLater();
            });
}
