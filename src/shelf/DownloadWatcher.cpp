/*
 * Finds finished downloads by comparing folder listings and then polling the size of each new
 * name. start() takes a baseline, watch() attaches the file system watcher, and each change sends
 * a fresh listing to scan(), which puts new names in m_pending. A timer then runs settle() until
 * each pending name has vanished or moved to m_known. Listings run on a one-thread pool but are
 * handed back through the main event loop, so the name sets need no lock.
 */
#include "shelf/DownloadWatcher.h"

#include "core/Prefs.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QStandardPaths>

#include <sys/stat.h>
#include <sys/xattr.h>

const char* const DownloadWatcher::kOriginAttribute = "user.xdg.origin.url";

DownloadWatcher::DownloadWatcher(QString folder, Clock& clock, QObject* parent)
    : QObject(parent),
      m_folder(folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)
                                : std::move(folder)),
      m_clock(clock)
{
    m_queue.setMaxThreadCount(1); // one listing at a time, in order
    m_queue.setObjectName(QStringLiteral("kestrum.downloads"));
}

DownloadWatcher::~DownloadWatcher()
{
    // Lets listings under way finish. Results already posted find their pointer null and do
    // nothing.
    m_queue.waitForDone();
}

QStringList DownloadWatcher::names(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

bool DownloadWatcher::isPartial(const QString& name)
{
    static const QSet<QString> partial{QStringLiteral("crdownload"), QStringLiteral("download"),
                                       QStringLiteral("part"),       QStringLiteral("partial"),
                                       QStringLiteral("tmp"),        QStringLiteral("opdownload")};
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 starts a hidden name, not an extension: ".part" is not partial, while
    // "film.mkv.PART" is.
    return dot > 0 && partial.contains(name.mid(dot + 1).toLower());
}

void DownloadWatcher::list(std::function<void(const QStringList&)> then)
{
    QPointer<DownloadWatcher> self(this);
    const QString folder = m_folder;
    m_queue.start([self, folder, then = std::move(then)] {
        const QStringList current = names(folder);
        // Posted to the application object because the watcher may be gone by then; self is tested
        // only back on the main thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, current, then] {
                if (self)
                    then(current);
            },
            Qt::QueuedConnection);
    });
}

void DownloadWatcher::start()
{
    // m_source is still null while the first listing runs, so a second call lists again; the check
    // in watch() prevents a second watcher.
    if (m_source)
        return;
    list([this](const QStringList& current) {
        m_known = QSet<QString>(current.begin(), current.end());
        watch();
    });
}

void DownloadWatcher::watch()
{
    // The setting is read again: a start that raced with turning it off creates nothing.
    if (m_source || !Prefs::downloadsToShelf())
        return;
    auto source = std::make_unique<QFileSystemWatcher>();
    if (!source->addPath(m_folder))
        return; // a later start() tries again
    connect(source.get(), &QFileSystemWatcher::directoryChanged, this,
            [this] { list([this](const QStringList& current) { scan(current); }); });
    m_source = std::move(source);
}

void DownloadWatcher::scan(const QStringList& current)
{
    if (!m_source)
        return; // stopped while the folder was being listed
    for (const QString& name : current) {
        if (m_known.contains(name) || m_pending.contains(name) || name.startsWith(QLatin1Char('.')) ||
            isPartial(name))
            continue;
        // No real size is -1, so the first look never counts as settled. A steady 500-byte file
        // goes from -1 to 500 on the first tick and settles on the second.
        m_pending.insert(name, -1);
    }
    // Forgets names that left the folder, so a later file of the same name counts as new.
    m_known.intersect(QSet<QString>(current.begin(), current.end()));
    if (m_pending.isEmpty() || m_timer)
        return;
    QPointer<DownloadWatcher> self(this);
    m_timer = m_clock.every(kSettleInterval, [self] {
        // Queued so that settle(), which may destroy the timer, runs after the timer's callback
        // has returned.
        if (self)
            QMetaObject::invokeMethod(self, &DownloadWatcher::settle, Qt::QueuedConnection);
    });
}

void DownloadWatcher::settle()
{
    // Loops over a copy because the body changes m_pending. The handler may also call stop(), so
    // m_source is tested before each entry.
    const QHash<QString, qint64> pending = m_pending;
    for (auto it = pending.constBegin(); it != pending.constEnd() && m_source; ++it) {
        const QString path = m_folder + QLatin1Char('/') + it.key();
        const QByteArray local = QFile::encodeName(path);
        // The entry itself, never what a link points to: only a regular file is a download.
        struct stat info;
        if (::lstat(local.constData(), &info) != 0) {
            m_pending.remove(it.key());
            continue;
        }
        if (!S_ISREG(info.st_mode)) {
            m_pending.remove(it.key());
            m_known.insert(it.key()); // a link or a folder settles silently
            continue;
        }
        const qint64 size = info.st_size;
        // An empty file stays pending until it grows or disappears.
        if (size < 1 || size != it.value()) {
            m_pending.insert(it.key(), size);
            continue;
        }
        m_pending.remove(it.key());
        m_known.insert(it.key());
        // With no buffer, lgetxattr returns just the value's length. A missing attribute gives -1,
        // so it and an empty value both fail the test.
        if (::lgetxattr(local.constData(), kOriginAttribute, nullptr, 0) > 0 && m_onFinished)
            m_onFinished(QUrl::fromLocalFile(path));
    }
    if (m_pending.isEmpty())
        m_timer.reset();
}

void DownloadWatcher::stop()
{
    m_source.reset();
    m_timer.reset();
    m_pending.clear();
    m_known.clear();
}
