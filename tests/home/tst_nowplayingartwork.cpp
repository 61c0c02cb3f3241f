/*
 * Checks how the store gets, keeps and shows a track's cover, using a fake player on a private bus
 * and an HTTP server on loopback. A test sets a reply in the shared table, lets the player
 * announce a track with that cover address and makes a store; later tracks are noticed when the
 * manual clock reaches the next poll. The result is read from the artwork, the tint, the cache
 * folder and the server's request count. Each test starts with an empty cache and a new server and
 * player, so request counts begin at 0.
 */
#include "FakeMprisPlayer.h"
#include "LoopbackHttpServer.h"
#include "ManualClock.h"
#include "PrivateBus.h"
#include "TestMain.h"
#include "home/ArtworkCache.h"
#include "home/NowPlaying.h"
#include "platform/MprisMediaPlayers.h"

#include <QBuffer>
#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {

const QString kSpotify = QStringLiteral("org.mpris.MediaPlayer2.spotify");

// Encoding the same image twice gives the same bytes, which the tests use when they compare a
// cache file with a fresh png() of the same colour.
QByteArray encoded(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A plain 8 by 8 image compresses well, so it stays under the 4096 byte limit set in the retry
// test.
QByteArray png(const QColor& color)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(color);
    return encoded(image);
}

// Noise does not compress: a cover of a known, large size.
QByteArray noisyPng(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    // A fixed start value makes the noise the same on each run. With a side of 64 there are 64 *
    // 64 * 3 = 12288 bytes of colour, which stay well above 4096 after compression.
    quint32 state = 12345;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, state = state * 1664525u + 1013904223u);
    return encoded(image);
}

// Only the test server's own address: the default policy would refuse it.
ArtworkFetchPolicy loopbackPolicy()
{
    ArtworkFetchPolicy policy;
    policy.schemes = {QStringLiteral("http")};
    policy.allows = [](const QHostAddress& address) { return address == QHostAddress(QHostAddress::LocalHost); };
    // Well under the five seconds that loaded() waits, so a load that is cut off still ends within
    // that wait.
    policy.deadline = 1500ms;
    return policy;
}

// Replies by path, set by the test while the server runs on its own thread.
class Covers
{
public:
    void set(const QByteArray& path, LoopbackHttpServer::Response response)
    {
        // The server's thread may be reading the table in reply() at this moment.
        QMutexLocker lock(&m_mutex);
        m_replies[path] = std::move(response);
    }
    LoopbackHttpServer::Response reply(const LoopbackHttpServer::Request& request)
    {
        QMutexLocker lock(&m_mutex);
        // The reply is copied while the lock is held, so a later set() cannot change it while it
        // is being sent. A path without an entry gets a 404.
        return m_replies.value(request.target, LoopbackHttpServer::Response{404, "missing", {}, 0, 0});
    }

private:
    QMutex m_mutex;
    QHash<QByteArray, LoopbackHttpServer::Response> m_replies;
};

// A failed check here returns from this helper only. The test is marked as failed, but the caller
// carries on with its next line.
void expectHsv(const std::optional<QColor>& color, double hue, double saturation, double brightness)
{
    QVERIFY(color.has_value());
    // Qt reports a hue of -1 for greys, which have none; it is treated as 0 so that a grey can be
    // compared like any other colour.
    QVERIFY2(qAbs(std::max(color->hsvHueF(), 0.0f) - hue) < 0.01, qPrintable(QString::number(color->hsvHueF())));
    QVERIFY2(qAbs(color->hsvSaturationF() - saturation) < 0.01, qPrintable(QString::number(color->hsvSaturationF())));
    QVERIFY2(qAbs(color->valueF() - brightness) < 0.01, qPrintable(QString::number(color->valueF())));
}

} // namespace

// The bus, the clock and the table of replies last for all tests. A reply therefore stays set
// after its test, so a test that reuses a path must set it again.
class NowPlayingArtworkTest : public QObject
{
    Q_OBJECT

private:
    PrivateBus m_bus;
    ManualClock m_clock;
    // Declared before the server, whose handler reads it from another thread, so that it is
    // destroyed after the server.
    Covers m_covers;
    std::unique_ptr<LoopbackHttpServer> m_server;
    std::unique_ptr<FakeMprisPlayer> m_spotify;

    // The address contains the port of the current server, so it can only be built after init()
    // has started one.
    QString coverUrl(const QByteArray& path) const { return QString::fromLatin1(m_server->url(path)); }
    // Uses the cache's own naming, so a test can plant a file where the store will look for it or
    // find the one it wrote.
    QString cacheFile(const QString& url) const { return ArtworkCache::folder() + '/' + ArtworkCache::fileName(QUrl(url)); }

    // This changes only what the player says. A store that already exists learns of it at a later
    // poll, so the tests advance the clock afterwards.
    void playCover(const QString& title, const QString& url)
    {
        m_spotify->play(FakeMprisPlayer::track(title, {QStringLiteral("Artist")}, qlonglong(200000000), url));
    }

    std::unique_ptr<NowPlaying> makeStore(ArtworkFetchPolicy policy = loopbackPolicy())
    {
        return std::make_unique<NowPlaying>(std::make_shared<MprisMediaPlayers>(QDBusConnection::sessionBus()),
                                            std::move(policy), m_clock);
    }

    // Waits for the load that the last poll started; true when it brought a cover.
    static bool loaded(QSignalSpy& artworkChanges, NowPlaying& store)
    {
        // Changes that arrived before this call do not count, so call it straight after the step
        // that starts the load. A failed load can announce a change as well, with an empty image,
        // which is why the image is checked at the end.
        const int before = int(artworkChanges.count());
        if (!QTest::qWaitFor([&] { return artworkChanges.count() > before; }, 5000))
            return false;
        return !store.artwork().isNull();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_bus.start()); }

    void init()
    {
        // A cover left by an earlier test would be shown without a request and upset the request
        // counts.
        QDir(ArtworkCache::folder()).removeRecursively();
        m_server = std::make_unique<LoopbackHttpServer>([this](const auto& request) { return m_covers.reply(request); });
        QVERIFY(m_server->start());
        m_spotify = std::make_unique<FakeMprisPlayer>(kSpotify);
        QVERIFY(m_spotify->start(m_bus.address()));
    }

    void cleanup()
    {
        // The store is a local of the test and is already gone here, so nothing is still loading
        // from the server when it is destroyed.
        m_spotify.reset();
        m_server.reset();
    }

    void aCoverIsDownloadedKeptAndTinted()
    {
        const QByteArray red = png(Qt::red);
        m_covers.set("/cover/red", {200, red, {{"Content-Type", "image/png"}}, 0, 0});
        playCover("Song", coverUrl("/cover/red"));
        auto store = makeStore();
        QSignalSpy artwork(store.get(), &NowPlaying::artworkChanged);
        QVERIFY(loaded(artwork, *store));
        QCOMPARE(store->artwork().pixelColor(0, 0), QColor(Qt::red));
        // Pure red has brightness 1.0; the tint holds it down to 0.95 and leaves hue and
        // saturation alone.
        expectHsv(store->tint(), 0, 1, 0.95);
        QFile file(cacheFile(coverUrl("/cover/red")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The cache keeps the bytes as the server sent them.
        QCOMPARE(file.readAll(), red);
        QCOMPARE(ArtworkCache::fileName(QUrl(coverUrl("/cover/red"))).size(), 64);
        QCOMPARE(m_server->requests().constFirst().header("Host"), "127.0.0.1:" + QByteArray::number(m_server->port()));

        // The same track again with its cover showing: no second load.
        m_clock.advance(NowPlaying::kPollInterval);
        // Two polls with the same track and cover. The artwork must not be announced again either,
        // so its count stays at the 1 from the first load.
        m_clock.advance(NowPlaying::kPollInterval);
        QTest::qWait(100);
        QCOMPARE(artwork.count(), 1);
        QCOMPARE(m_server->requestCount(), 1);
    }

    void aCachedCoverMakesNoRequestAndCountsAsUsed()
    {
        const QString url = coverUrl("/cover/cached");
        QFile file(cacheFile(url));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(png(Qt::blue));
        // The data must reach the disk before the time is set, or the later write on close would
        // make the file look new again.
        file.flush();
        file.setFileTime(QDateTime::currentDateTime().addDays(-30), QFileDevice::FileModificationTime);
        file.close();
        playCover("Song", url);
        auto store = makeStore();
        QSignalSpy artwork(store.get(), &NowPlaying::artworkChanged);
        QVERIFY(loaded(artwork, *store));
        QCOMPARE(store->artwork().pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(m_server->requestCount(), 0);
        // The modification time serves as the time of last use. Showing the cover moved it from 30
        // days ago to now, which is what protects a used cover from eviction.
        QVERIFY(QFileInfo(cacheFile(url)).lastModified() > QDateTime::currentDateTime().addSecs(-60));
    }

    // A file in the right place is not enough: if it does not decode as an image, it is treated as
    // missing and overwritten by the download.
    void aCacheFileThatIsNoImageIsDownloadedAgain()
    {
        const QString url = coverUrl("/cover/green");
        m_covers.set("/cover/green", {200, png(Qt::green), {}, 0, 0});
        QFile file(cacheFile(url));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("half a download");
        file.close();
        playCover("Song", url);
        auto store = makeStore();
        QSignalSpy artwork(store.get(), &NowPlaying::artworkChanged);
        QVERIFY(loaded(artwork, *store));
        QCOMPARE(m_server->requestCount(), 1);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), png(Qt::green));
    }

    // The cover numbers 297 to 299 below are written out and fit a limit of 300; if kKeep changes,
    // they must change too.
    void theThreeHundredAndFirstCoverEvictsTheLeastRecentlyUsed()
    {
        // 300 covers already kept, the higher the number the longer unused.
        const QByteArray bytes = png(Qt::gray);
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < ArtworkCache::kKeep; ++i) {
            QFile file(cacheFile(coverUrl("/cover/" + QByteArray::number(i))));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            file.flush();
            // Cover 0 was used one hour ago, cover 298 was used 299 hours ago and cover 299 was
            // used 300 hours ago.
            QVERIFY(file.setFileTime(now.addSecs(-3600 * (i + 1)), QFileDevice::FileModificationTime));
        }
        playCover("Oldest", coverUrl("/cover/299")); // used again: now the newest
        auto store = makeStore();
        QSignalSpy artwork(store.get(), &NowPlaying::artworkChanged);
        QVERIFY(loaded(artwork, *store));
        QCOMPARE(m_server->requestCount(), 0);

        // This is cover number 301. Since 299 has just been used, 298 is now the oldest and has to
        // go.
        m_covers.set("/cover/new", {200, png(Qt::yellow), {}, 0, 0});
        playCover("New", coverUrl("/cover/new"));
        m_clock.advance(NowPlaying::kPollInterval);
        QVERIFY(loaded(artwork, *store));
        QCOMPARE(m_server->requestCount(), 1);
        // One came and one went, so the folder is back at its limit. That 297 survives shows that
        // no more than one was removed.
        QCOMPARE(QDir(ArtworkCache::folder()).entryList(QDir::Files).size(), ArtworkCache::kKeep);
        QVERIFY(QFile::exists(cacheFile(coverUrl("/cover/new"))));
        QVERIFY(QFile::exists(cacheFile(coverUrl("/cover/299"))));
        QVERIFY(!QFile::exists(cacheFile(coverUrl("/cover/298"))));
        QVERIFY(QFile::exists(cacheFile(coverUrl("/cover/297"))));
    }

    void aFailedCoverIsRetriedAfterTwentySeconds_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("location");
        // The body is a proper image, so only the status can make this row fail; the 203 row works
        // the same way.
        QTest::newRow("not found") << 404 << png(Qt::red) << QByteArray();
        QTest::newRow("not an image") << 200 << QByteArray("<html>no</html>") << QByteArray();
        QTest::newRow("another success code") << 203 << png(Qt::red) << QByteArray();
        QTest::newRow("larger than the limit") << 200 << noisyPng(64) << QByteArray();
        // This policy allows http only, so the new address is refused for its scheme.
        QTest::newRow("redirected to plain https") << 302 << QByteArray() << QByteArray("https://127.0.0.1/cover");
        // The reply sends the client back to the same path, so one attempt may cost several
        // requests before it gives up.
        QTest::newRow("redirected in circles") << 301 << QByteArray() << QByteArray("/cover/failing");
    }

    void aFailedCoverIsRetriedAfterTwentySeconds()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, location);
        LoopbackHttpServer::Response reply{status, body, {}, 0, 0};
        if (!location.isEmpty())
            reply.headers.append({"Location", location});
        m_covers.set("/cover/failing", reply);
        const QString url = coverUrl("/cover/failing");
        playCover("Song", url);
        ArtworkFetchPolicy policy = loopbackPolicy();
        policy.maxBytes = 4096;
        // Guards the test data: the limit must lie between the two sizes, or the wrong rows would
        // fail for being too large.
        QVERIFY(noisyPng(64).size() > policy.maxBytes && png(Qt::red).size() < policy.maxBytes);
        auto store = makeStore(policy);
        QSignalSpy artwork(store.get(), &NowPlaying::artworkChanged);
        QVERIFY(!loaded(artwork, *store));
        QCOMPARE(store->tint(), std::nullopt);
        // A failed download leaves no file behind, which a later load could otherwise take for a
        // cached cover.
        QVERIFY(!QFile::exists(cacheFile(url)));
        // The number of requests in one attempt differs by row, so it is measured here and the
        // retry is expected to double it.
        const int requests = m_server->requestCount();
        QVERIFY(requests >= 1);

        // Polls fall due during these 18 s and must not retry. The 2 s that follow bring the total
        // to 20.
        m_clock.advance(18s);
        QTest::qWait(100);
        QCOMPARE(m_server->requestCount(), requests);
        m_clock.advance(2s);
        QVERIFY(!loaded(artwork, *store));
        QCOMPARE(m_server->requestCount(), 2 * requests);

        // Once the server has the cover, the next retry shows it.
        m_covers.set("/cover/failing", {200, png(Qt::red), {}, 0, 0});
        // The wait starts anew after the second failure, so another full 20 s are needed.
        m_clock.advance(20s);
        QVERIFY(loaded(artwork, *store));
    }

    void aTricklingServerIsCutAtTheDeadline()
    {
        m_covers.set("/cover/slow", {200, png(Qt::red), {}, 10, 0}); // ten seconds or more at this pace
        playCover("Song", coverUrl("/cover/slow"));
        ArtworkFetchPolicy policy = loopbackPolicy();
        // Far shorter than the reply takes, so the cut has to come from the deadline and not from
        // the end of the data.
        policy.deadline = 400ms;
        auto store = makeStore(policy);
        QSignalSpy artwork(store.get(), &NowPlaying::artworkChanged);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!loaded(artwork, *store));
        // Staying under 3 s also shows that loaded() returned because the failure was announced,
        // since its own wait would have lasted 5 s.
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));

        // The worker is free again: the next poll is answered.
        playCover("Next", coverUrl("/cover/none"));
        // No reply is set for this path, so the cover itself ends in a 404; the title is what
        // shows that polls are answered.
        m_clock.advance(NowPlaying::kPollInterval);
        QTRY_COMPARE(store->title(), QStringLiteral("Next"));
    }

    void redirectsAreFollowedAndCheckedAgain()
    {
        LoopbackHttpServer other([](const auto&) { return LoopbackHttpServer::Response{200, png(Qt::red), {}, 0, 0}; });
        // Also a loopback address, so it can be reached, but not the one that loopbackPolicy()
        // allows.
        QVERIFY(other.start(0, QHostAddress(QStringLiteral("127.0.0.2"))));
        // A relative target, which has to be resolved against the address that sent it.
        m_covers.set("/cover/moved", {301, {}, {{"Location", "/cover/here"}}, 0, 0});
        m_covers.set("/cover/here", {200, png(Qt::blue), {}, 0, 0});
        m_covers.set("/cover/away", {302, {}, {{"Location", other.url("/cover")}}, 0, 0});

        playCover("Moved", coverUrl("/cover/moved"));
        auto store = makeStore();
        QSignalSpy artwork(store.get(), &NowPlaying::artworkChanged);
        QVERIFY(loaded(artwork, *store));
        QCOMPARE(store->artwork().pixelColor(0, 0), QColor(Qt::blue));

        playCover("Away", coverUrl("/cover/away"));
        m_clock.advance(NowPlaying::kPollInterval);
        QVERIFY(!loaded(artwork, *store));
        // The address is checked again after the redirect and before connecting, so the other
        // server hears nothing.
        QCOMPARE(other.requestCount(), 0);
    }

    // %1 takes the port of the running server, which is not known when the rows are built.
    void theDefaultPolicyRefusesPlainHttpAndLocalAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("plain http") << "http://127.0.0.1:%1/cover";
        QTest::newRow("https to loopback") << "https://127.0.0.1:%1/cover";
        QTest::newRow("https to localhost") << "https://localhost:%1/cover";
        // An IPv4 address written inside an IPv6 one must be judged as the loopback address it
        // stands for.
        QTest::newRow("https to a mapped loopback") << "https://[::ffff:127.0.0.1]:%1/cover";
        QTest::newRow("a local file") << "file:///etc/hostname";
    }

    void theDefaultPolicyRefusesPlainHttpAndLocalAddresses()
    {
        QFETCH(QString, address);
        m_covers.set("/cover", {200, png(Qt::red), {}, 0, 0});
        // arg() prints a warning when a string has no place marker, and the file row has none.
        playCover("Song", address.contains("%1") ? address.arg(m_server->port()) : address);
        auto store = makeStore(ArtworkFetchPolicy{});
        QSignalSpy artwork(store.get(), &NowPlaying::artworkChanged);
        QVERIFY(!loaded(artwork, *store));
        // The server has a good cover ready, so the zero shows a refusal before any request and
        // not a failed download.
        QCOMPARE(m_server->requestCount(), 0);
    }

    void publicAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("isPublic");
        for (const char* local : {"127.0.0.1", "127.8.9.10", "::1", "10.1.2.3", "172.16.0.1", "172.31.255.254",
                                  "192.168.1.1", "169.254.169.254", "100.64.0.1", "0.0.0.0", "::", "224.0.0.1",
                                  "255.255.255.255", "fe80::1", "fc00::1", "fd12:3456::1", "::ffff:127.0.0.1",
                                  "::ffff:10.0.0.1"})
            QTest::newRow(local) << local << false;
        for (const char* open : {"8.8.8.8", "151.101.1.1", "172.32.0.1", "100.128.0.1", "2001:4860:4860::8888",
                                 "::ffff:8.8.8.8"})
            QTest::newRow(open) << open << true;
    }

    void publicAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, isPublic);
        QCOMPARE(ArtworkFetchPolicy::isPublic(QHostAddress(address)), isPublic);
    }

    void aNewTrackKeepsTheOldCoverUntilItsOwnArrives()
    {
        m_covers.set("/cover/1", {200, png(Qt::red), {}, 0, 0});
        // This reply must come late enough for the new title to be seen while the first cover is
        // still showing.
        m_covers.set("/cover/2", {200, png(Qt::green), {}, 0, 300});
        playCover("One", coverUrl("/cover/1"));
        auto store = makeStore();
        QSignalSpy artwork(store.get(), &NowPlaying::artworkChanged);
        QVERIFY(loaded(artwork, *store));

        playCover("Two", coverUrl("/cover/2"));
        m_clock.advance(NowPlaying::kPollInterval);
        // The title does not wait for the cover, so there is a moment when the new track has the
        // old artwork.
        QTRY_COMPARE(store->title(), QStringLiteral("Two"));
        QCOMPARE(store->artwork().pixelColor(0, 0), QColor(Qt::red)); // still the old one
        QVERIFY(store->tint().has_value());
        QVERIFY(loaded(artwork, *store));
        QCOMPARE(store->artwork().pixelColor(0, 0), QColor(Qt::green));

        // Cleared and back again: the same track loads its cover anew (from the cache).
        m_spotify->quit();
        m_clock.advance(NowPlaying::kPollInterval);
        QTRY_COMPARE(store->source(), std::nullopt);
        // Unlike a change of track, losing the player drops the cover at once.
        QVERIFY(store->artwork().isNull());
        QVERIFY(m_spotify->start(m_bus.address()));
        m_clock.advance(NowPlaying::kPollInterval);
        QTRY_COMPARE(store->artwork().isNull(), false);
        QCOMPARE(store->artwork().pixelColor(0, 0), QColor(Qt::green));
        // One request for each cover; the third load found the second cover in the cache.
        QCOMPARE(m_server->requestCount(), 2);
    }

    // The download connects to the address it checked, yet the certificate must still match the
    // name in the cover's address.
    void aSecureCoverIsCheckedAgainstItsHostName()
    {
        QTemporaryDir dir;
        QProcess make;
        make.setWorkingDirectory(dir.path());
        // Makes a self-signed certificate whose only name is localhost, with no entry for an IP
        // address. The test needs the openssl tool on the machine.
        make.start(QStringLiteral("openssl"),
                   {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "1",
                    "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost", "-keyout", "key.pem", "-out",
                    "cert.pem"});
        QVERIFY(make.waitForFinished(20000) && make.exitCode() == 0);
        // The server's -HTTP mode sends the file as the whole answer, head included.
        const QByteArray image = png(Qt::magenta);
        QFile cover(dir.filePath(QStringLiteral("cover.png")));
        QVERIFY(cover.open(QIODevice::WriteOnly));
        cover.write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + QByteArray::number(image.size())
                    + "\r\nConnection: close\r\n\r\n" + image);
        cover.close();

        // The server picks a free port and names it on its first line: "ACCEPT 127.0.0.1:<port>".
        QProcess server;
        server.setWorkingDirectory(dir.path());
        // The line with the port is then found whichever of the two output streams it is written
        // to.
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start(QStringLiteral("openssl"), {"s_server", "-accept", "127.0.0.1:0", "-cert", "cert.pem", "-key",
                                                 "key.pem", "-HTTP"});
        QVERIFY(server.waitForStarted());
        QByteArray said;
        // Output may arrive in pieces, so it is collected over the retries. Waiting for the line
        // end keeps a port such as 40123 from being read as 40.
        QTRY_VERIFY((said += server.readAll()).contains("ACCEPT 127.0.0.1:") && said.endsWith('\n'));
        const QByteArray accept = said.mid(said.indexOf("ACCEPT 127.0.0.1:") + 17);
        const int port = accept.left(accept.indexOf('\n')).trimmed().toInt();
        QVERIFY(port > 0);

        // The default TLS configuration belongs to the whole process, so the old one is kept and
        // put back before the checks.
        const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = original;
        trusting.addCaCertificates(dir.filePath(QStringLiteral("cert.pem")));
        QSslConfiguration::setDefaultConfiguration(trusting);
        ArtworkFetchPolicy policy = loopbackPolicy();
        policy.schemes = {QStringLiteral("https")};

        playCover("By name", QStringLiteral("https://localhost:%1/cover.png").arg(port));
        auto store = makeStore(policy);
        QSignalSpy artwork(store.get(), &NowPlaying::artworkChanged);
        // Kept in a variable instead of checked here: a failing QVERIFY would leave the test
        // before the configuration is restored and the server stopped.
        const bool byName = loaded(artwork, *store);
        // Same server and same certificate; the only difference is that the address uses the IP
        // instead of the name.
        playCover("By address", QStringLiteral("https://127.0.0.1:%1/cover.png").arg(port));
        m_clock.advance(NowPlaying::kPollInterval);
        const bool byAddress = loaded(artwork, *store);
        QSslConfiguration::setDefaultConfiguration(original);
        server.kill();
        server.waitForFinished();

        QVERIFY(byName);
        QCOMPARE(store->tint().has_value(), false); // the second track's load failed
        QCOMPARE(store->title(), QStringLiteral("By address"));
        QVERIFY(!byAddress); // the certificate names localhost only
    }

    void otherPlayersCoversComeFromThePlayerNotTheNetwork()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cover.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(png(Qt::black));
        file.close();
        // Leaves the other player as the only source.
        m_spotify->quit();
        FakeMprisPlayer vlc(QStringLiteral("org.mpris.MediaPlayer2.vlc"));
        // The cover is a local file and is shown even though the policy lists only http, so that
        // list does not apply to this player's covers.
        vlc.play(FakeMprisPlayer::track("Local", {"Artist"}, qlonglong(1000000), QUrl::fromLocalFile(path).toString()));
        QVERIFY(vlc.start(m_bus.address()));
        auto store = makeStore();
        QSignalSpy artwork(store.get(), &NowPlaying::artworkChanged);
        QVERIFY(loaded(artwork, *store));
        expectHsv(store->tint(), 0, 0.1, 0.55);

        m_covers.set("/cover", {200, png(Qt::red), {}, 0, 0});
        vlc.play(FakeMprisPlayer::track("Web", {"Artist"}, qlonglong(1000000), coverUrl("/cover")));
        m_clock.advance(NowPlaying::kPollInterval);
        // The server has this cover and the policy would allow its address, yet a web cover from
        // this player is not fetched.
        QVERIFY(!loaded(artwork, *store));
        QCOMPARE(m_server->requestCount(), 0);
    }

    // The rows show how a cover's average is adjusted: greys get a saturation of 0.1, black is
    // lifted to a brightness of 0.55, and full brightness comes down to 0.95.
    void tintFollowsTheCover_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("saturation");
        QTest::addColumn<double>("brightness");
        auto filled = [](const QColor& color) {
            QImage image(16, 16, QImage::Format_ARGB32);
            image.fill(color);
            return image;
        };
        // The left 8 of 16 columns turn black, so the average is a mid grey of about 0.5, which
        // becomes a brightness of 0.6.
        QImage halves = filled(Qt::white);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x)
                halves.setPixelColor(x, y, Qt::black);
        QTest::newRow("black") << filled(Qt::black) << 0.0 << 0.1 << 0.55;
        // The pixels are white but have no opacity, and the result is the same as for black, so
        // hidden colour does not count.
        QTest::newRow("fully transparent") << filled(QColor(255, 255, 255, 0)) << 0.0 << 0.1 << 0.55;
        QTest::newRow("bright and saturated") << filled(QColor(0, 0, 255)) << 240.0 / 360 << 1.0 << 0.95;
        QTest::newRow("half black, half white") << halves << 0.0 << 0.1 << 0.6;
        // Both saturation and brightness start at 0.5 and rise by different amounts, to 0.75 and
        // 0.6, while the hue stays at one third.
        QTest::newRow("muted green") << filled(QColor::fromHsvF(1.0 / 3, 0.5, 0.5)) << 1.0 / 3 << 0.75 << 0.6;
    }

    void tintFollowsTheCover()
    {
        QFETCH(QImage, image);
        QFETCH(double, hue);
        QFETCH(double, saturation);
        QFETCH(double, brightness);
        expectHsv(NowPlaying::averageColor(image), hue, saturation, brightness);
        // An empty image has no average, so the result is no colour rather than black.
        QCOMPARE(NowPlaying::averageColor(QImage()), std::nullopt);
    }
};

KESTRUM_TEST_MAIN(NowPlayingArtworkTest)
#include "tst_nowplayingartwork.moc"
