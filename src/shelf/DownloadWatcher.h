#pragma once

#include "platform/Clock.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>

#include <functional>
#include <memory>

// Watches the user's Downloads folder and reports each file that finished downloading, once:
// a file that kept the same non-zero size for a second and carries the attribute that browsers
// and download tools write on Linux for where a file came from ("user.xdg.origin.url"). Files
// present when watching begins, hidden files, partial downloads and files without that
// attribute (copied or moved in by the user) are never reported. It watches only while
// "downloads.toShelf" is on. Main thread only; the folder is listed on a queue of its own.
class DownloadWatcher : public QObject
{
    Q_OBJECT

public:
    static constexpr auto kSettleInterval = std::chrono::seconds(1);
    static const char* const kOriginAttribute;

    // `folder` defaults to the user's Downloads folder.
    explicit DownloadWatcher(QString folder = QString(), Clock& clock = Clock::system(),
                             QObject* parent = nullptr);
    ~DownloadWatcher() override;

    QString folder() const { return m_folder; }
    bool watching() const { return m_source != nullptr; }
    bool settling() const { return m_timer != nullptr; }

    // Called on the main thread with the full URL of each finished download.
    void setOnFinished(std::function<void(const QUrl&)> handler) { m_onFinished = std::move(handler); }

    // Begins watching after one listing of the folder, which becomes the baseline; does
    // nothing while watching already.
    void start();
    // Ends watching and forgets every known and pending name.
    void stop();

    // The names of a folder's entries, hidden ones included; empty when it cannot be read.
    static QStringList names(const QString& folder);
    static bool isPartial(const QString& name);

private:
    void list(std::function<void(const QStringList&)> then);
    void watch();
    void scan(const QStringList& current);
    void settle();

    std::function<void(const QUrl&)> m_onFinished;
    QString m_folder;
    Clock& m_clock;
    std::unique_ptr<QFileSystemWatcher> m_source;
    QSet<QString> m_known;
    QHash<QString, qint64> m_pending;
    std::unique_ptr<ClockTimer> m_timer;
    QThreadPool m_queue;
};
