/*
 * Asks the file manager on the session bus to select the files, and falls back to opening their
 * folders when nobody owns or can start the name, or when the call returns an error. Both
 * fallbacks go through openFolders(), which opens each folder from folders() once.
 */
#include "platform/DBusFileManager.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStringList>

const QString DBusFileManager::kService = QStringLiteral("org.freedesktop.FileManager1");

DBusFileManager::DBusFileManager(OpenFolder openFolder, QObject* parent)
    : FileManager(parent), m_openFolder(std::move(openFolder))
{
    if (!m_openFolder)
        m_openFolder = [](const QUrl& folder) { QDesktopServices::openUrl(folder); };
}

QList<QUrl> DBusFileManager::folders(const QList<QUrl>& files)
{
    // Files /a/x, /b/y and /a/z give /a, /b: the linear search keeps the order of first
    // appearance, which a set would lose.
    QList<QUrl> found;
    for (const QUrl& file : files) {
        const QUrl folder = QUrl::fromLocalFile(QFileInfo(file.toLocalFile()).absolutePath());
        if (!found.contains(folder))
            found.append(folder);
    }
    return found;
}

void DBusFileManager::openFolders(const QList<QUrl>& files)
{
    for (const QUrl& folder : folders(files))
        m_openFolder(folder);
}

void DBusFileManager::showItems(const QList<QUrl>& files)
{
    if (files.isEmpty())
        return;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusConnectionInterface* names = bus.isConnected() ? bus.interface() : nullptr;
    // Without a bus connection names is null, and a failed query yields an empty value, so both
    // count as no file manager.
    const bool there = names && (names->isServiceRegistered(kService).value() ||
                                 names->activatableServiceNames().value().contains(kService));
    if (!there) {
        openFolders(files);
        return;
    }
    QStringList uris;
    for (const QUrl& file : files)
        uris.append(file.toString(QUrl::FullyEncoded));
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, QStringLiteral("/org/freedesktop/FileManager1"), kService, QStringLiteral("ShowItems"));
    call << uris << QString();
    // A file manager that refuses (or never starts) still leaves the user the folders.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    // The answer comes after showItems() has returned, so the lambda keeps its own copy of the
    // files for the fallback.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, files] {
        if (watcher->isError())
            openFolders(files);
        watcher->deleteLater();
    });
}
