/*
 * Checks MprisMediaPlayers on a private session bus where fake players take MPRIS names. A fake is
 * given a track, a status and a position and joins the bus; the class under test finds it, answers
 * polls with a record of six joined fields, reads its cover and passes commands to it. Other tests
 * compare the record it keeps from signals with a fresh look at the bus, and make sure that asking
 * does not start a player. The bus is shared by the tests, so fakes and extra names must be gone
 * when a test ends, as later ones compare exact lists of players.
 */
#include "FakeMprisPlayer.h"
#include "PrivateBus.h"
#include "TestMain.h"
#include "platform/MprisMediaPlayers.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <thread>

using namespace std::chrono_literals;

// Test data columns store their values in a QVariant, which has to know these types.
Q_DECLARE_METATYPE(MediaPlayer)
Q_DECLARE_METATYPE(MediaCommand)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
const QString kSpotify = QStringLiteral("org.mpris.MediaPlayer2.spotify");
// Stands for the players other than Spotify, which are reported together as MediaPlayer::music.
const QString kVlc = QStringLiteral("org.mpris.MediaPlayer2.vlc");
// A control character that a title would hardly contain; one of the rows below covers the case
// where it does.
const QString kSep(QChar(0x1f));

// Builds an expected record. The order is state, title, artist, length, position and cover
// address, and the tests pick fields by that index: 1 is the title, 4 the position.
QString fields(const QStringList& parts)
{
    return parts.join(kSep);
}
} // namespace

class MprisMediaPlayersTest : public QObject
{
    Q_OBJECT

private:
    // Started once in initTestCase(), after the activatable services have been added.
    PrivateBus m_bus;
    QTemporaryDir m_marks;

    QString activationMark() const { return m_marks.filePath(QStringLiteral("activated")); }

private Q_SLOTS:
    void initTestCase()
    {
        // Players the bus could start on demand: a poll or command that started one would leave a
        // mark. They fail at once, so nothing waits on an activation afterwards.
        const QString mark = QStringLiteral("echo %1 >> ") + activationMark() + QStringLiteral("; exit 1");
        QVERIFY(PrivateBus::addActivatableService(kSpotify, mark.arg(QStringLiteral("spotify"))));
        // The second service covers the music side: a call sent to it by name while it is not
        // running would start it and leave a mark too.
        QVERIFY(PrivateBus::addActivatableService(QStringLiteral("org.mpris.MediaPlayer2.rhythmbox"),
                                                  mark.arg(QStringLiteral("rhythmbox"))));
        QVERIFY(m_bus.start());
    }

    void recordsAnswerThePoll_data()
    {
        QTest::addColumn<MediaPlayer>("player");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QVariantMap>("metadata");
        QTest::addColumn<QVariant>("position");
        QTest::addColumn<std::optional<QString>>("record");

        const QString cover = QStringLiteral("https://i.scdn.co/image/ab67616d0000b273");
        // MPRIS counts in microseconds. For Spotify the length becomes milliseconds, 215000000 to
        // 215000, while the position becomes seconds, 12500000 to 12.5.
        QTest::newRow("spotify gives milliseconds and its cover")
            << MediaPlayer::spotify << "Playing"
            << FakeMprisPlayer::track("Song", {"Artist"}, qlonglong(215000000), cover) << QVariant(qlonglong(12500000))
            << std::optional(fields({"playing", "Song", "Artist", "215000", "12.5", cover}));
        // Here the length is in seconds as well, 245300000 to 245.3, and the file address of the
        // cover is left out of the record.
        QTest::newRow("other players give seconds and no cover address")
            << MediaPlayer::music << "Paused"
            << FakeMprisPlayer::track("Song", {"Artist"}, qlonglong(245300000), "file:///tmp/cover.png")
            << QVariant(qlonglong(3000000)) << std::optional(fields({"paused", "Song", "Artist", "245.3", "3", ""}));
        // The old title, artist and length must not show through once such a player has stopped.
        QTest::newRow("a stopped other player gives the stopped record")
            << MediaPlayer::music << "Stopped" << FakeMprisPlayer::track("Old", {"Gone"}, qlonglong(1000000))
            << QVariant(qlonglong(0)) << std::optional(fields({"stopped", "", "", "0", "0", ""}));
        QTest::newRow("a stopped spotify still names its track")
            << MediaPlayer::spotify << "Stopped" << FakeMprisPlayer::track("Song", {"Artist"}, qlonglong(1000000))
            << QVariant(qlonglong(0)) << std::optional(fields({"stopped", "Song", "Artist", "1000", "0", ""}));
        // The separator turns into a space, so "A", separator, "B" is reported as "A B", and the
        // artists are joined with a comma. Left in place, the separators would make more than six
        // fields and move the later ones.
        QTest::newRow("the separator inside a title or artist does not shift the fields")
            << MediaPlayer::spotify << "Playing"
            << FakeMprisPlayer::track("A" + kSep + "B", {"X" + kSep + "Y", "Z"}, qlonglong(2000000), cover)
            << QVariant(qlonglong(1000000)) << std::optional(fields({"playing", "A B", "X Y, Z", "2000", "1", cover}));
        // The length comes as a double and the position as an unsigned integer. Both must still be
        // converted: 61500000.0 to 61.5 and 500000 to 0.5.
        QTest::newRow("lengths in other number types")
            << MediaPlayer::music << "Playing" << FakeMprisPlayer::track("Song", {"Artist"}, 61500000.0)
            << QVariant(quint64(500000)) << std::optional(fields({"playing", "Song", "Artist", "61.5", "0.5", ""}));
        // Empty metadata means no record at all, which differs from a record with empty fields.
        QTest::newRow("no current track gives no answer")
            << MediaPlayer::spotify << "Playing" << QVariantMap() << QVariant(qlonglong(0)) << std::optional<QString>();
    }

    void recordsAnswerThePoll()
    {
        QFETCH(MediaPlayer, player);
        QFETCH(QString, status);
        QFETCH(QVariantMap, metadata);
        QFETCH(QVariant, position);
        QFETCH(std::optional<QString>, record);

        FakeMprisPlayer fake(player == MediaPlayer::spotify ? kSpotify : kVlc);
        fake.play(metadata, status);
        fake.setPosition(position);
        // The fake is set up completely and on the bus before the object under test is built, so
        // the first look already finds it.
        QVERIFY(fake.start(m_bus.address()));
        MprisMediaPlayers players(QDBusConnection::sessionBus());
        QCOMPARE(players.running(), QList<MediaPlayer>{player});
        QCOMPARE(players.poll(player), record);
    }

    void spotifyComesFirstAndTheFirstOtherPlayerIsMusic()
    {
        FakeMprisPlayer vlc(kVlc), amarok(QStringLiteral("org.mpris.MediaPlayer2.amarok")), spotify(kSpotify);
        vlc.play(FakeMprisPlayer::track("From vlc", {"V"}, qlonglong(1000000)));
        amarok.play(FakeMprisPlayer::track("From amarok", {"A"}, qlonglong(1000000)));
        spotify.play(FakeMprisPlayer::track("From spotify", {"S"}, qlonglong(1000000)));
        // Built while no player is on the bus, so the ones started below have to be noticed later.
        MprisMediaPlayers players(QDBusConnection::sessionBus());
        QVERIFY(vlc.start(m_bus.address()));
        QCOMPARE(players.running(), QList<MediaPlayer>{MediaPlayer::music});
        // Players that come later are known once the bus has said so.
        QVERIFY(amarok.start(m_bus.address()));
        QVERIFY(spotify.start(m_bus.address()));
        // Retried because news from the bus arrives through the event loop. Spotify leads the list
        // although it joined last.
        QTRY_COMPARE(players.running(), (QList<MediaPlayer>{MediaPlayer::spotify, MediaPlayer::music}));
        // Among the other players the order goes by name and not by arrival: amarok takes the
        // place of vlc, which was there first.
        QTRY_COMPARE(players.poll(MediaPlayer::music)->split(kSep).value(1), QStringLiteral("From amarok"));
        QCOMPARE(players.poll(MediaPlayer::spotify)->split(kSep).value(1), QStringLiteral("From spotify"));
        // A player that is not the chosen one is not asked for its properties.
        QCOMPARE(vlc.callCount(QStringLiteral("GetAll")), 0);
        // When the chosen player leaves, the next one takes over, without a new MprisMediaPlayers
        // object.
        amarok.quit();
        QTRY_COMPARE(players.poll(MediaPlayer::music)->split(kSep).value(1), QStringLiteral("From vlc"));
        QCOMPARE(players.running(), (QList<MediaPlayer>{MediaPlayer::spotify, MediaPlayer::music}));
    }

    // A player that takes its name while a look at the bus is under way on the polls' thread:
    // the bus's word of it, heard here meanwhile, is not undone by the older answer.
    void aPlayerThatComesDuringALookAtTheBusIsKept()
    {
        // Many other names make the look long, as it asks for the owner of each.
        QDBusConnection others = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("others"));
        QVERIFY(others.isConnected());
        QStringList names;
        for (int i = 0; i < 400; ++i) {
            // The names carry the MPRIS prefix, so the look cannot pass over them as unrelated.
            names.append(QStringLiteral("org.mpris.MediaPlayer2.zz%1").arg(i));
            QVERIFY(others.registerService(names.last()));
        }
        MprisMediaPlayers players(QDBusConnection::sessionBus());
        FakeMprisPlayer spotify(kSpotify);
        spotify.play(FakeMprisPlayer::track("Song", {"Artist"}, qlonglong(1000000)));
        std::thread look([&players] { players.running(); });
        QVERIFY(spotify.start(m_bus.address())); // returns once its name reached this thread
        // The older answer has surely been dealt with once the thread has ended; a check made
        // before that could pass too early.
        look.join();
        // Looks for Spotify instead of comparing the whole list, since the 400 extra names have
        // the player prefix too.
        QVERIFY(players.running().contains(MediaPlayer::spotify));
        QCOMPARE(players.poll(MediaPlayer::spotify)->split(kSep).value(1), QStringLiteral("Song"));
        // Frees the names and closes the connection, because later tests expect exact lists of
        // players.
        for (const QString& name : names)
            others.unregisterService(name);
        QDBusConnection::disconnectFromBus(QStringLiteral("others"));
    }

    void commandsReachThePlayer_data()
    {
        QTest::addColumn<MediaPlayer>("player");
        QTest::addColumn<MediaCommand>("command");
        QTest::addColumn<QString>("member");
        QTest::newRow("spotify play/pause") << MediaPlayer::spotify << MediaCommand::playPause << "PlayPause";
        QTest::newRow("spotify previous") << MediaPlayer::spotify << MediaCommand::previousTrack << "Previous";
        QTest::newRow("spotify next") << MediaPlayer::spotify << MediaCommand::nextTrack << "Next";
        QTest::newRow("music play/pause") << MediaPlayer::music << MediaCommand::playPause << "PlayPause";
        QTest::newRow("music previous") << MediaPlayer::music << MediaCommand::previousTrack << "Previous";
        QTest::newRow("music next") << MediaPlayer::music << MediaCommand::nextTrack << "Next";
    }

    void commandsReachThePlayer()
    {
        QFETCH(MediaPlayer, player);
        QFETCH(MediaCommand, command);
        QFETCH(QString, member);
        // Both players run in every row, so a command sent to the wrong one would show up in the
        // other's log.
        FakeMprisPlayer spotify(kSpotify), vlc(kVlc);
        QVERIFY(spotify.start(m_bus.address()));
        QVERIFY(vlc.start(m_bus.address()));
        MprisMediaPlayers players(QDBusConnection::sessionBus());
        players.send(player, command);
        FakeMprisPlayer& target = player == MediaPlayer::spotify ? spotify : vlc;
        FakeMprisPlayer& other = player == MediaPlayer::spotify ? vlc : spotify;
        // Read without waiting, so the command must have arrived by the time send() returns. The
        // list must match exactly: no property is read along with the command.
        QCOMPARE(target.calls(), QStringList{member});
        QVERIFY(other.calls().isEmpty());
    }

    void nothingStartsAPlayerThatIsNotRunning()
    {
        // Both activatable names are known to the bus, but neither has an owner, so they must not
        // count as running.
        MprisMediaPlayers players(QDBusConnection::sessionBus());
        QVERIFY(players.running().isEmpty());
        QCOMPARE(players.poll(MediaPlayer::spotify), std::optional<QString>());
        QCOMPARE(players.poll(MediaPlayer::music), std::optional<QString>());
        QCOMPARE(players.artwork(MediaPlayer::music), std::optional<QByteArray>());
        players.send(MediaPlayer::spotify, MediaCommand::playPause);
        players.send(MediaPlayer::music, MediaCommand::nextTrack);
        QVERIFY(!QFile::exists(activationMark()));

        // A player that quits between the look at the bus and the poll is not started again.
        {
            FakeMprisPlayer spotify(kSpotify);
            spotify.play(FakeMprisPlayer::track("Song", {"Artist"}, qlonglong(1000000)));
            QVERIFY(spotify.start(m_bus.address()));
            QTRY_COMPARE(players.running(), QList<MediaPlayer>{MediaPlayer::spotify});
            spotify.quit();
            // Polled straight after quit(), without a wait for the bus's news, so the object may
            // still take the player to be there.
            QCOMPARE(players.poll(MediaPlayer::spotify), std::optional<QString>());
        }
        // Gives a service started by mistake time to write its mark.
        QTest::qWait(100);
        QVERIFY(!QFile::exists(activationMark()));

        // The mark does show an activation: a plain call to the same name starts it.
        QDBusMessage probe = QDBusMessage::createMethodCall(kSpotify, QStringLiteral("/org/mpris/MediaPlayer2"),
                                                            QStringLiteral("org.mpris.MediaPlayer2.Player"),
                                                            QStringLiteral("PlayPause"));
        // The reply is ignored, as the service exits with 1 at once and cannot give a proper one;
        // what counts is the mark.
        QDBusConnection::sessionBus().call(probe, QDBus::Block, 2000);
        QTRY_VERIFY(QFile::exists(activationMark()));
        // Removed so that the mark from this deliberate start does not outlast the test.
        QFile::remove(activationMark());
    }

    // The record kept from the bus's signals answers a poll as a fresh look at the bus would:
    // while nothing changes nothing is asked, and a pause, a seek, a new track, another rate
    // and a player that quits all show.
    void theRecordMatchesTheBus()
    {
        FakeMprisPlayer spotify(kSpotify);
        spotify.setKeepsTime(true);
        spotify.play(FakeMprisPlayer::track("One", {"Artist"}, qlonglong(200000000), "https://example.org/1"));
        spotify.setPosition(qlonglong(30000000));
        QVERIFY(spotify.start(m_bus.address()));
        MprisMediaPlayers players(QDBusConnection::sessionBus());
        QCOMPARE(players.running(), QList<MediaPlayer>{MediaPlayer::spotify});
        // This poll fills the record that signals then keep up to date.
        QVERIFY(players.poll(MediaPlayer::spotify));

        // What a poll answers, beside what a look at the bus gives a moment later: equal but
        // for the position, which may have moved on by the time between the two.
        const auto matches = [&](const QString& title, const QString& state) {
            const std::optional<QString> kept = players.poll(MediaPlayer::spotify);
            // A new object each time has no record of its own yet, so it has to ask the player.
            const std::optional<QString> fresh = MprisMediaPlayers(QDBusConnection::sessionBus()).poll(MediaPlayer::spotify);
            if (!kept || !fresh)
                return false;
            const QStringList a = kept->split(kSep), b = fresh->split(kSep);
            // Both records must have six fields before they are compared by index below.
            if (a.value(0) != state || a.value(1) != title || a.size() != 6 || b.size() != 6)
                return false;
            // Index 4, the position, is left out here and compared with a tolerance of 0.25 s, as
            // time passes between the two polls.
            for (int i : {0, 1, 2, 3, 5}) {
                if (a.at(i) != b.at(i))
                    return false;
            }
            return qAbs(a.at(4).toDouble() - b.at(4).toDouble()) < 0.25;
        };

        QTest::qWait(300);
        // Empties the log after the first poll, so that it shows just what the next two polls ask.
        spotify.clearCalls();
        const double before = players.poll(MediaPlayer::spotify)->split(kSep).value(4).toDouble();
        QTest::qWait(300);
        const double later = players.poll(MediaPlayer::spotify)->split(kSep).value(4).toDouble();
        // Checked before matches() is used again, because the fresh look in there does call the
        // player.
        QVERIFY(spotify.calls().isEmpty()); // nothing changed: nothing asked
        // About 0.3 s lies between the two polls, and the position must have moved on by itself by
        // roughly that much. The upper bound of 1 s leaves room for a slow machine.
        QVERIFY2(later - before > 0.2 && later - before < 1.0, qPrintable(QStringLiteral("%1 %2").arg(before).arg(later)));
        QVERIFY(matches("One", "playing"));

        spotify.setStatus(QStringLiteral("Paused"));
        // Retried because the change reaches the record as a signal, which needs the event loop to
        // run.
        QTRY_VERIFY(matches("One", "paused"));
        spotify.setPosition(qlonglong(90000000)); // a seek while paused
        QTRY_VERIFY(matches("One", "paused"));
        // Nothing moves while paused, so the position can be compared exactly: 90000000
        // microseconds are 90 seconds.
        QCOMPARE(players.poll(MediaPlayer::spotify)->split(kSep).value(4), QStringLiteral("90"));
        spotify.setStatus(QStringLiteral("Playing"));
        spotify.setPosition(qlonglong(10000000)); // a seek while playing
        QTRY_VERIFY(matches("One", "playing"));
        spotify.play(FakeMprisPlayer::track("Two", {"Other"}, qlonglong(100000000), "https://example.org/2"));
        QTRY_VERIFY(matches("Two", "playing"));
        spotify.setRate(2.0);
        QTRY_VERIFY(matches("Two", "playing"));
        // At double rate 300 ms move the position by 0.6 s. A record that ignored the rate would
        // add 0.3 s and fall about 0.3 s behind, more than the 0.25 s that matches() allows.
        QTest::qWait(300);
        QVERIFY(matches("Two", "playing")); // twice as fast, in the record too

        spotify.quit();
        QTRY_COMPARE(players.running(), QList<MediaPlayer>());
        QCOMPARE(players.poll(MediaPlayer::spotify), std::optional<QString>());
    }

    void aHungPlayerCostsOnlyTheDeadline()
    {
        FakeMprisPlayer spotify(kSpotify), vlc(kVlc);
        spotify.setHung(true);
        vlc.play(FakeMprisPlayer::track("Song", {"Artist"}, qlonglong(1000000)));
        QVERIFY(spotify.start(m_bus.address()));
        QVERIFY(vlc.start(m_bus.address()));
        // The second argument shortens the time allowed for an answer to 300 ms, which keeps the
        // test quick.
        MprisMediaPlayers players(QDBusConnection::sessionBus(), 300ms);
        QCOMPARE(players.running(), (QList<MediaPlayer>{MediaPlayer::spotify, MediaPlayer::music}));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(players.poll(MediaPlayer::spotify), std::optional<QString>());
        players.send(MediaPlayer::spotify, MediaCommand::nextTrack);
        // Even if the poll and the command both wait out their 300 ms, about 600 ms pass. The
        // limit is generous for slow machines, yet well below the usual D-Bus timeout of 25 s.
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
        // Both calls reached the player, although it answered neither: a failed poll must not hold
        // back the command after it.
        QCOMPARE(spotify.calls(), (QStringList{"GetAll", "Next"}));
        // One player that hangs must not keep the other from being read.
        QVERIFY(players.poll(MediaPlayer::music).has_value());
    }

    void otherPlayersCoversComeOnlyFromTheirOwnFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("found");
        QTest::newRow("an image file") << "file" << true;
        QTest::newRow("a web address is not fetched") << "https" << false;
        QTest::newRow("a missing file") << "missing" << false;
        QTest::newRow("a folder") << "folder" << false;
        // Opening such a pipe for reading normally blocks until a writer comes, so artwork() must
        // not simply open whatever the address names.
        QTest::newRow("a pipe that nobody writes to") << "fifo" << false;
    }

    void otherPlayersCoversComeOnlyFromTheirOwnFiles()
    {
        QFETCH(QString, kind);
        QFETCH(bool, found);
        QTemporaryDir dir;
        // The name has no ending, so the image has to be recognized without one. In the "missing"
        // and "https" rows nothing is created here.
        const QString path = dir.filePath(QStringLiteral("cover"));
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        if (kind == QLatin1String("file"))
            QVERIFY(image.save(path, "PNG"));
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        else if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // For the web row the path is not used; in the others the player gives the path as a file
        // address, whether or not something readable is there.
        const QString address = kind == QLatin1String("https") ? QStringLiteral("https://example.com/cover.png")
                                                               : QUrl::fromLocalFile(path).toString();
        FakeMprisPlayer vlc(kVlc);
        vlc.play(FakeMprisPlayer::track("Song", {"Artist"}, qlonglong(1000000), address));
        QVERIFY(vlc.start(m_bus.address()));
        MprisMediaPlayers players(QDBusConnection::sessionBus());
        const auto bytes = players.artwork(MediaPlayer::music);
        // The rows that cannot be read must give no value at all, not an empty byte array.
        QCOMPARE(bytes.has_value(), found);
        if (found)
            QCOMPARE(QImage::fromData(*bytes).pixel(0, 0), QColor(Qt::red).rgb());
        // No Spotify is running here, so its cover must be absent even when the other player has
        // one.
        QCOMPARE(players.artwork(MediaPlayer::spotify), std::optional<QByteArray>());
    }
};

KESTRUM_TEST_MAIN(MprisMediaPlayersTest)
#include "tst_mprismediaplayers.moc"
