/*
 * Tests DownloadWatcher on a real temporary folder with a clock that moves by hand. Changes in the
 * folder reach the watcher in their own time, so tests wait for settling() to turn true; the
 * measuring after that happens only when tick() advances the clock. A new file is reported once
 * two ticks in a row find the same size above zero, and m_reported collects the URLs from the
 * callback. Files present when watching starts form a baseline that is never reported, so
 * startWatching() has to come before the put() of a file that should be.
 */
#include "ManualClock.h"
#include "TestMain.h"
#include "core/Prefs.h"
#include "shelf/DownloadWatcher.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/xattr.h>

using namespace std::chrono_literals;

class DownloadWatcherTest : public QObject
{
    Q_OBJECT

private:
    // Replaced by init(), so no test sees the files of another.
    std::unique_ptr<QTemporaryDir> m_dir;
    ManualClock m_clock;
    std::unique_ptr<DownloadWatcher> m_watcher;
    QList<QUrl> m_reported;
    // Not handed to the watcher, yet switching the setting through this object decides whether a
    // start completes.
    Prefs m_prefs;

    QString path(const QString& name) const { return m_dir->path() + QLatin1Char('/') + name; }

    // A file as a browser leaves it: with where it came from, or without (copied in by hand).
    void put(const QString& name, const QByteArray& bytes, bool fromTheWeb = true)
    {
        QFile file(path(name));
        // Append mode makes a second put() grow the file: "1" and then "2" leave two bytes, not
        // one.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Append));
        file.write(bytes);
        file.close();
        // The origin is an extended attribute, so the file system of the test folder has to
        // support those. With flags 0 the call creates or replaces it, which lets put() run again
        // on the same file.
        if (fromTheWeb) {
            const QByteArray origin("https://example.org/" + name.toUtf8());
            QCOMPARE(::setxattr(QFile::encodeName(path(name)).constData(), DownloadWatcher::kOriginAttribute,
                                origin.constData(), size_t(origin.size()), 0),
                     0);
        }
    }

    // start() returns before the watcher is ready. A file put down in between could still fall
    // into the baseline and never be reported.
    void startWatching()
    {
        m_watcher->start();
        QTRY_VERIFY(m_watcher->watching());
    }

    // One settle tick.
    void tick()
    {
        m_clock.advance(DownloadWatcher::kSettleInterval);
        QCoreApplication::processEvents();
    }

    QList<QUrl> urls(const QStringList& names) const
    {
        QList<QUrl> list;
        for (const QString& name : names)
            list.append(QUrl::fromLocalFile(path(name)));
        return list;
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // Set again for each test, because one of them turns it off and startWatching() would then
        // wait in vain.
        m_prefs.setDownloadsToShelf(true);
        m_watcher = std::make_unique<DownloadWatcher>(m_dir->path(), m_clock);
        m_reported.clear();
        m_watcher->setOnFinished([this](const QUrl& url) { m_reported.append(url); });
    }
    // The watcher goes before the next init() deletes its folder, so it never runs on a folder
    // that is gone.
    void cleanup() { m_watcher.reset(); }

    void defaultFolderIsDownloads()
    {
        QCOMPARE(DownloadWatcher().folder(),
                 QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    }

    void aFinishedDownloadIsReportedOnce()
    {
        startWatching();
        put(QStringLiteral("report.pdf"), "%PDF");
        QTRY_VERIFY(m_watcher->settling());
        tick(); // the first tick only measures
        QVERIFY(m_reported.isEmpty());
        // The first tick noted 4 bytes; this one finds 4 again, reports the file and leaves
        // nothing to settle.
        tick();
        QCOMPARE(m_reported, urls({QStringLiteral("report.pdf")}));
        QVERIFY(!m_watcher->settling());
        put(QStringLiteral("report.pdf"), "more"); // known now, also when it grows
        // No state change is expected that could be awaited, so the watcher gets a fixed time to
        // notice the growth before the ticks.
        QTest::qWait(100);
        tick();
        tick();
        QCOMPARE(m_reported.size(), 1);
    }

    void aGrowingFileWaitsUntilItsSizeHolds()
    {
        startWatching();
        put(QStringLiteral("big.iso"), "1");
        QTRY_VERIFY(m_watcher->settling());
        // Traced: the ticks find 1, 2 and 3 bytes, each differing from the one before, and only
        // the fourth finds 3 again and reports.
        tick();
        put(QStringLiteral("big.iso"), "2");
        tick();
        put(QStringLiteral("big.iso"), "3");
        tick();
        QVERIFY(m_reported.isEmpty());
        tick();
        QCOMPARE(m_reported, urls({QStringLiteral("big.iso")}));
    }

    void filesNeverReported_data()
    {
        // The first four rows carry the origin attribute and are turned down for their name alone.
        // The last has an ordinary name and is turned down for lacking the attribute.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fromTheWeb");
        QTest::newRow("a browser's partial file") << "movie.mkv.crdownload" << true;
        QTest::newRow("partial, in capitals") << "movie.mkv.CRDOWNLOAD" << true;
        QTest::newRow("Firefox's part file") << "movie.mkv.part" << true;
        QTest::newRow("hidden") << ".movie.mkv" << true;
        QTest::newRow("copied in by the user") << "notes.txt" << false;
    }
    void filesNeverReported()
    {
        QFETCH(QString, name);
        QFETCH(bool, fromTheWeb);
        startWatching();
        put(name, "data", fromTheWeb);
        QTest::qWait(100);
        // One tick more than a real download needs to be reported.
        for (int i = 0; i < 3; ++i)
            tick();
        QVERIFY(m_reported.isEmpty());
        // Such a file is not even pending, so it cannot keep the watcher ticking.
        QVERIFY(!m_watcher->settling());
    }

    // Only a regular file is a download: a link (to a finished download elsewhere, say) and a
    // folder are never reported, whatever the entry they point to carries.
    void linksAndFoldersAreNotDownloads()
    {
        // The target lies outside the watched folder and carries the origin attribute, so a check
        // that followed the link would take it for a download.
        const QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("real.pdf"));
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF");
        file.close();
        const QByteArray origin("https://example.org/real.pdf");
        QCOMPARE(::setxattr(QFile::encodeName(target).constData(), DownloadWatcher::kOriginAttribute,
                            origin.constData(), size_t(origin.size()), 0),
                 0);
        startWatching();
        QVERIFY(QFile::link(target, path(QStringLiteral("linked.pdf"))));
        QVERIFY(QFile::link(elsewhere.path(), path(QStringLiteral("linked folder"))));
        QVERIFY(QDir().mkdir(path(QStringLiteral("new folder"))));
        ::setxattr(QFile::encodeName(path(QStringLiteral("new folder"))).constData(),
                   DownloadWatcher::kOriginAttribute, origin.constData(), size_t(origin.size()), 0);
        // A real download as the control: once it is reported, the watcher has demonstrably seen
        // the folder change, and the silence about the other entries means something.
        put(QStringLiteral("real.zip"), "PK");
        QTRY_VERIFY(m_watcher->settling());
        for (int i = 0; i < 4; ++i)
            tick();
        QCOMPARE(m_reported, urls({QStringLiteral("real.zip")}));
        QVERIFY(!m_watcher->settling());
    }

    void aPartialFileReportsUnderItsFinalName()
    {
        startWatching();
        put(QStringLiteral("movie.mkv.crdownload"), "data");
        QTest::qWait(100);
        // A rename keeps the file's extended attributes, so the final name has its origin without
        // another put(). To the watcher it is a new name and goes through the usual two ticks.
        QVERIFY(
            QFile::rename(path(QStringLiteral("movie.mkv.crdownload")), path(QStringLiteral("movie.mkv"))));
        QTRY_VERIFY(m_watcher->settling());
        tick();
        tick();
        QCOMPARE(m_reported, urls({QStringLiteral("movie.mkv")}));
    }

    void filesThereAtTheStartAreNeverReported()
    {
        put(QStringLiteral("old.zip"), "old");
        startWatching();
        // This put() grows the file and gives it an origin again, and neither makes a baseline
        // file new.
        put(QStringLiteral("old.zip"), "grown");
        QTest::qWait(100);
        tick();
        tick();
        QVERIFY(m_reported.isEmpty());
    }

    void anEmptyFileStaysPendingUntilItHasContent()
    {
        startWatching();
        put(QStringLiteral("empty.bin"), QByteArray());
        QTRY_VERIFY(m_watcher->settling());
        // The size holds at 0 for four ticks, which would be enough for a file with content.
        for (int i = 0; i < 4; ++i)
            tick();
        QVERIFY(m_reported.isEmpty());
        QVERIFY(m_watcher->settling());
        // The origin is still on the file from the first put(), so this one only adds a byte. The
        // next tick finds 1 instead of 0, and the one after it finds 1 again and reports.
        put(QStringLiteral("empty.bin"), "x", false);
        tick();
        tick();
        QCOMPARE(m_reported, urls({QStringLiteral("empty.bin")}));
    }

    void aRemovedFileThatComesBackIsNew()
    {
        startWatching();
        put(QStringLiteral("a.txt"), "1");
        QTRY_VERIFY(m_watcher->settling());
        tick();
        tick();
        QVERIFY(QFile::remove(path(QStringLiteral("a.txt"))));
        // Gives the watcher time to notice the removal and forget the name. Without the pause,
        // removing and creating could look like a change to a file already reported.
        QTest::qWait(100);
        put(QStringLiteral("a.txt"), "2");
        QTRY_VERIFY(m_watcher->settling());
        tick();
        tick();
        QCOMPARE(m_reported, urls({QStringLiteral("a.txt"), QStringLiteral("a.txt")}));
    }

    void aNewStartTakesANewBaseline()
    {
        startWatching();
        m_watcher->stop();
        QVERIFY(!m_watcher->watching());
        // Written while nothing watches, so the second start counts it among the files already
        // there.
        put(QStringLiteral("while-idle.txt"), "1");
        startWatching();
        put(QStringLiteral("after.txt"), "1");
        QTRY_VERIFY(m_watcher->settling());
        tick();
        tick();
        QCOMPARE(m_reported, urls({QStringLiteral("after.txt")}));
    }

    void turningTheSettingOffBeforeTheStartCompletesLeavesItIdle()
    {
        m_watcher->start();
        // No events are processed between start() and this line, so the start is still under way
        // when the setting goes off.
        m_prefs.setDownloadsToShelf(false);
        QTest::qWait(100);
        QVERIFY(!m_watcher->watching());
        m_prefs.setDownloadsToShelf(true);
        // The abandoned start must not stand in the way of a later one.
        startWatching();
    }

    void aFolderThatCannotBeWatchedIsLeftAlone()
    {
        // The setting is on from init(), so the missing folder is the one reason left for not
        // watching.
        DownloadWatcher missing(path(QStringLiteral("no-such-folder")), m_clock);
        missing.start();
        QTest::qWait(100);
        QVERIFY(!missing.watching());
    }
};

KESTRUM_TEST_MAIN(DownloadWatcherTest)
#include "tst_downloadwatcher.moc"
