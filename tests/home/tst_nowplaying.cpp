/*
 * Runs the now-playing store against fake media players on a private D-Bus and checks what it
 * shows, which player it calls and when. A test gives a fake its track, starts it on the bus and
 * then makes the store, whose first poll comes without any clock advance. Later polls fire when
 * the shared manual clock is advanced, while the D-Bus replies still take real time, so the tests
 * mix clock steps with waits on the event loop. Two activatable services leave a mark file if the
 * bus launches them, and that file is checked after each test.
 */
#include "FakeMprisPlayer.h"
#include "ManualClock.h"
#include "PrivateBus.h"
#include "TestMain.h"
#include "home/NowPlaying.h"
#include "platform/MprisMediaPlayers.h"

#include <QDBusConnection>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <functional>

using namespace std::chrono_literals;

namespace {
const QString kSpotify = QStringLiteral("org.mpris.MediaPlayer2.spotify");
const QString kVlc = QStringLiteral("org.mpris.MediaPlayer2.vlc");
// A control character that the tests put inside a title and an artist; the store has to hand it
// back as a space.
const QString kSep(QChar(0x1f));

// A player's state in a table row: an MPRIS status, or "gone" for a player that quit.
void arrange(FakeMprisPlayer& player, const QString& state, const QString& title)
{
    // Words other than the two special ones go to play() unchanged as the MPRIS status. "no track"
    // still says Playing, but with empty metadata, so a status alone must not make a player count.
    // The length is in microseconds: 200000000 is 200 s.
    if (state == QLatin1String("gone"))
        player.quit();
    else if (state == QLatin1String("no track"))
        player.play({}, QStringLiteral("Playing"));
    else
        player.play(FakeMprisPlayer::track(title, {QStringLiteral("Artist")}, qlonglong(200000000)), state);
}
} // namespace

// Shares one bus and one clock among all tests, while each test makes its own fakes and store as
// locals. They are gone before the next test, so the same bus names can be claimed again.
class NowPlayingTest : public QObject
{
    Q_OBJECT

private:
    PrivateBus m_bus;
    QTemporaryDir m_marks;
    // Not reset between tests. The exact pendingTimers() counts below hold only because a store
    // destroyed at the end of a test leaves no timer behind.
    ManualClock m_clock;

    // The file exists only after the bus has run one of the service commands from initTestCase().
    QString activationMark() const { return m_marks.filePath(QStringLiteral("activated")); }

    // The store listens on the session bus while the fakes connect to m_bus.address(), so the two
    // must be the same bus. A short timeout keeps the test with a hung player quick.
    std::unique_ptr<NowPlaying> makeStore(std::chrono::milliseconds timeout = MprisMediaPlayers::kDefaultTimeout)
    {
        return std::make_unique<NowPlaying>(std::make_shared<MprisMediaPlayers>(QDBusConnection::sessionBus(), timeout),
                                            ArtworkFetchPolicy{}, m_clock);
    }

    // Polls until `done` holds: what a player announces reaches the store's record a moment
    // after the player said it, so the poll right after a change may still see the old state.
    // Bounded by time rather than by a count of polls, which a busy machine answers slowly.
    bool pollUntil(const std::function<bool()>& done)
    {
        // The condition is checked before the clock moves, so no poll is spent if it already
        // holds. After a failed check the clock moves one interval, and qWaitFor() runs the event
        // loop so that the answer can arrive. The limit of 15000 is in real milliseconds, not
        // manual clock time.
        return QTest::qWaitFor(
            [&] {
                if (done())
                    return true;
                m_clock.advance(NowPlaying::kPollInterval);
                return false;
            },
            15000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The command that would launch a player only appends a line to the mark file and exits
        // with an error, so an activation is recorded without a real player appearing on the bus.
        const QString mark = QStringLiteral("echo started >> ") + activationMark() + QStringLiteral("; exit 1");
        QVERIFY(PrivateBus::addActivatableService(kSpotify, mark));
        QVERIFY(PrivateBus::addActivatableService(kVlc, mark));
        QVERIFY(m_bus.start());
    }

    // Runs after each data row too, so the first failure points at the row that launched a player.
    // The file is not removed, so later rows fail as well.
    void cleanup() { QVERIFY2(!QFile::exists(activationMark()), "a player was started"); }

    // The rows spell out the order of choice: a playing Spotify, then the other player if it
    // plays, then a paused Spotify, then the other one paused. A stopped or missing player, or one
    // without a track, is passed over.
    void precedenceBetweenThePlayers_data()
    {
        QTest::addColumn<QString>("spotifyState");
        QTest::addColumn<QString>("musicState");
        QTest::addColumn<QString>("title"); // empty: the store is cleared
        QTest::addColumn<bool>("playing");
        QTest::newRow("both playing: spotify") << "Playing" << "Playing" << "From Spotify" << true;
        QTest::newRow("spotify paused, music playing: music") << "Paused" << "Playing" << "From Music" << true;
        QTest::newRow("both paused: spotify") << "Paused" << "Paused" << "From Spotify" << false;
        QTest::newRow("spotify playing, music paused: spotify") << "Playing" << "Paused" << "From Spotify" << true;
        QTest::newRow("spotify without a track, music paused: music") << "no track" << "Paused" << "From Music" << false;
        QTest::newRow("spotify paused, music stopped: spotify") << "Paused" << "Stopped" << "From Spotify" << false;
        QTest::newRow("spotify gone, music paused: music") << "gone" << "Paused" << "From Music" << false;
        QTest::newRow("spotify gone, music stopped: cleared") << "gone" << "Stopped" << "" << false;
        QTest::newRow("both gone: cleared") << "gone" << "gone" << "" << false;
    }

    void precedenceBetweenThePlayers()
    {
        QFETCH(QString, spotifyState);
        QFETCH(QString, musicState);
        QFETCH(QString, title);
        QFETCH(bool, playing);
        FakeMprisPlayer spotify(kSpotify), music(kVlc);
        // The store must first show something else. In the cleared rows the expected state is an
        // empty title and not playing, which a store that has not polled yet would meet at once.
        spotify.play(FakeMprisPlayer::track("Before", {"Artist"}, qlonglong(200000000)));
        QVERIFY(spotify.start(m_bus.address()));
        QVERIFY(music.start(m_bus.address()));
        auto store = makeStore();
        // The clock stands still here, so this waits for the poll made at creation.
        QTRY_COMPARE(store->title(), QStringLiteral("Before"));

        arrange(spotify, spotifyState, QStringLiteral("From Spotify"));
        arrange(music, musicState, QStringLiteral("From Music"));
        // Forgets the calls of the first poll, so the check at the end sees only what came after
        // the player quit.
        spotify.clearCalls();
        music.clearCalls();
        QSignalSpy cleared(store.get(), &NowPlaying::artworkChanged);
        QVERIFY(pollUntil([&] { return store->title() == title && store->isPlaying() == playing; }));
        QCOMPARE(store->hasTrack(), !title.isEmpty());
        // A cleared store has no source at all, and its numbers go back to 0 rather than keeping
        // the last track's 200 s.
        if (title.isEmpty()) {
            QCOMPARE(store->source(), std::nullopt);
            QCOMPARE(store->artist(), QString());
            QCOMPARE(store->duration(), 0.0);
            QCOMPARE(store->position(), 0.0);
        } else {
            const auto expected = title == QLatin1String("From Spotify") ? NowPlaying::Source::spotify : NowPlaying::Source::music;
            QCOMPARE(store->source(), expected);
            QCOMPARE(store->duration(), 200.0);
        }
        // A player that quit is never called again.
        if (spotifyState == QLatin1String("gone"))
            QVERIFY(spotify.calls().isEmpty());
        if (musicState == QLatin1String("gone"))
            QVERIFY(music.calls().isEmpty());
    }

    // The position is a QVariant so that a row can send a double where a player would normally
    // send a 64-bit integer. Sent values are in microseconds, expected ones in seconds.
    void recordsBecomeTheTrack_data()
    {
        QTest::addColumn<QString>("busName");
        QTest::addColumn<QVariantMap>("metadata");
        QTest::addColumn<QVariant>("positionUs");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<double>("duration");
        QTest::addColumn<double>("position");
        // 215000000 microseconds must come out as 215.0 s and 12500000 as 12.5 s.
        QTest::newRow("spotify counts in milliseconds")
            << kSpotify << FakeMprisPlayer::track("Song", {"Artist"}, qlonglong(215000000)) << QVariant(qlonglong(12500000))
            << "Song" << "Artist" << 215.0 << 12.5;
        // Several artists are joined with a comma and a space.
        QTest::newRow("other players count in seconds")
            << kVlc << FakeMprisPlayer::track("Song", {"A", "B"}, qlonglong(245300000)) << QVariant(qlonglong(1000000))
            << "Song" << "A, B" << 245.3 << 1.0;
        QTest::newRow("the separator inside a title keeps the fields in place")
            << kSpotify << FakeMprisPlayer::track("One" + kSep + "Two", {"Art" + kSep + "ist"}, qlonglong(60000000))
            << QVariant(qlonglong(2000000)) << "One Two" << "Art ist" << 60.0 << 2.0;
        // NaN spoils only the length; the position of 3000000 still arrives as 3.0 s.
        QTest::newRow("a length that is not a number counts as 0")
            << kVlc << FakeMprisPlayer::track("Song", {"Artist"}, std::nan("")) << QVariant(qlonglong(3000000)) << "Song"
            << "Artist" << 0.0 << 3.0;
        // Infinity is tried with both signs, since a check for NaN alone would let it through.
        QTest::newRow("an endless length and position count as 0")
            << kSpotify << FakeMprisPlayer::track("Song", {"Artist"}, HUGE_VAL) << QVariant(-HUGE_VAL) << "Song"
            << "Artist" << 0.0 << 0.0;
    }

    void recordsBecomeTheTrack()
    {
        QFETCH(QString, busName);
        QFETCH(QVariantMap, metadata);
        QFETCH(QVariant, positionUs);
        QFETCH(QString, title);
        QFETCH(QString, artist);
        QFETCH(double, duration);
        QFETCH(double, position);
        FakeMprisPlayer player(busName);
        // A paused track gives a position that can be compared exactly; a playing one moves on.
        player.play(metadata, QStringLiteral("Paused"));
        player.setPosition(positionUs);
        QVERIFY(player.start(m_bus.address()));
        auto store = makeStore();
        QTRY_COMPARE(store->title(), title);
        QCOMPARE(store->artist(), artist);
        QCOMPARE(store->duration(), duration);
        QCOMPARE(store->position(), position);
        // The reading is stamped with the injected clock, which has not moved since the store was
        // made.
        QCOMPARE(store->positionAt(), m_clock.now());
    }

    void pollsEveryTwoSecondsAndAnnouncesOnlyChanges()
    {
        FakeMprisPlayer spotify(kSpotify);
        spotify.play(FakeMprisPlayer::track("Song", {"Artist"}, qlonglong(200000000)));
        QVERIFY(spotify.start(m_bus.address()));
        auto store = makeStore();
        QTRY_COMPARE(store->title(), QStringLiteral("Song"));
        QCOMPARE(spotify.callCount("GetAll"), 1);

        // Made after the first track has arrived, so its announcements are not counted. The order
        // matters, as the checks below pick spies by index: 0 is the source, 1 the title and 3 the
        // playing state.
        const QList<QSignalSpy*> spies{new QSignalSpy(store.get(), &NowPlaying::sourceChanged),
                                       new QSignalSpy(store.get(), &NowPlaying::titleChanged),
                                       new QSignalSpy(store.get(), &NowPlaying::artistChanged),
                                       new QSignalSpy(store.get(), &NowPlaying::isPlayingChanged),
                                       new QSignalSpy(store.get(), &NowPlaying::durationChanged)};
        // One millisecond short of the interval must not poll; the next 1 ms completes the two
        // seconds.
        m_clock.advance(1999ms);
        // Real time for an early poll to show itself, since a call over the bus would not be
        // counted at once.
        QTest::qWait(50);
        QCOMPARE(spotify.callCount("GetAll"), 1);
        m_clock.advance(1ms);
        // The answer must be in before the next tick, which would otherwise wait for it.
        QTRY_COMPARE(store->positionAt(), m_clock.now());
        QCOMPARE(spotify.callCount("GetAll"), 1); // nothing changed: the player is not asked again
        spotify.setPosition(qlonglong(5000000)); // a seek, which the player announces
        QVERIFY(pollUntil([&] { return qAbs(store->position() - 5.0) < 0.5; }));
        for (QSignalSpy* spy : spies)
            QCOMPARE(spy->count(), 0); // the position moves without an announcement

        // Same title, artist and length, so the status is the only difference and only its signal
        // may fire.
        spotify.play(FakeMprisPlayer::track("Song", {"Artist"}, qlonglong(200000000)), QStringLiteral("Paused"));
        QVERIFY(pollUntil([&] { return !store->isPlaying(); }));
        QCOMPARE(spies[3]->count(), 1);
        QCOMPARE(spies[1]->count(), 0);

        // Cleared: every field is announced once, changed or not.
        spotify.quit();
        QVERIFY(pollUntil([&] { return spies[0]->count() == 1; }));
        // The playing state was announced once for the pause and once more for the clearing,
        // though it was already false, which makes 2. The other four fields stand at 1.
        for (QSignalSpy* spy : spies)
            QCOMPARE(spy->count(), spy == spies[3] ? 2 : 1);
        qDeleteAll(spies);
    }

    void commandsReachThePlayerAndRefreshAfterwards_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("member");
        QTest::newRow("play/pause") << "toggle" << "PlayPause";
        QTest::newRow("previous track") << "previous" << "Previous";
        QTest::newRow("next track") << "next" << "Next";
    }

    void commandsReachThePlayerAndRefreshAfterwards()
    {
        QFETCH(QString, command);
        QFETCH(QString, member);
        FakeMprisPlayer spotify(kSpotify), music(kVlc);
        spotify.play(FakeMprisPlayer::track("Song", {"Artist"}, qlonglong(200000000)), QStringLiteral("Paused"));
        // The second player is playing and Spotify is paused, so the second one is shown and the
        // commands must go there.
        music.play(FakeMprisPlayer::track("Other", {"Artist"}, qlonglong(200000000)), QStringLiteral("Playing"));
        QVERIFY(spotify.start(m_bus.address()));
        QVERIFY(music.start(m_bus.address()));
        auto store = makeStore();
        QTRY_COMPARE(store->title(), QStringLiteral("Other"));
        music.clearCalls();

        if (command == QLatin1String("toggle")) {
            store->togglePlayPause();
            // The store showed a playing track, so the flip turns it to false without waiting for
            // the bus.
            QVERIFY(!store->isPlaying()); // at once, before the player answers
        } else if (command == QLatin1String("previous")) {
            store->previousTrack();
        } else {
            store->nextTrack();
        }
        // The exact list shows that the command went out once and nothing else was asked of the
        // player.
        QTRY_COMPARE(music.calls(), QStringList{member});
        QVERIFY(!spotify.calls().contains(member));

        music.play(FakeMprisPlayer::track("After", {"Artist"}, qlonglong(200000000)), QStringLiteral("Playing"));
        // The refresh timer has to exist before the clock moves, or the advance would pass it by.
        QTRY_COMPARE(m_clock.pendingTimers(), 2); // the poll and the refresh after the command
        m_clock.advance(NowPlaying::kCommandRefresh);
        QVERIFY(pollUntil([&] { return store->title() == QLatin1String("After"); }));
        QVERIFY(store->isPlaying()); // the player's word replaces the optimistic flip
    }

    void theOptimisticFlipMovesThePositionAtOnce()
    {
        FakeMprisPlayer spotify(kSpotify);
        spotify.play(FakeMprisPlayer::track("Song", {"Artist"}, qlonglong(100000000)), QStringLiteral("Paused"));
        spotify.setPosition(qlonglong(10000000));
        QVERIFY(spotify.start(m_bus.address()));
        auto store = makeStore();
        QTRY_COMPARE(store->title(), QStringLiteral("Song"));
        // The wall time moves here, not the poll timer's tick, so the position must come from
        // arithmetic on the last reading.
        m_clock.jumpWall(1500ms);
        QCOMPARE(store->currentPosition(), 10.0); // paused: where the poll left it
        store->togglePlayPause();
        QVERIFY(store->isPlaying());
        // Elapsed time is measured from the poll's reading, not from the toggle: 10.0 s plus the
        // 1.5 s that passed before the flip.
        QCOMPARE(store->currentPosition(), 11.5);
        m_clock.jumpWall(200s);
        // Uncapped this would be 10 + 1.5 + 200 = 211.5 s, but the track is 100 s long.
        QCOMPARE(store->currentPosition(), 100.0); // stops at the end of the track
        QTRY_COMPARE(spotify.callCount("PlayPause"), 1);
    }

    // A length of 0 means unknown, so it must not serve as the cap: 4 s plus one hour is 3604 s,
    // where a cap at 0 would give 0.
    void anEndlessTrackIsNotCapped()
    {
        FakeMprisPlayer vlc(kVlc);
        vlc.play(FakeMprisPlayer::track("Stream", {"Radio"}, qlonglong(0)));
        vlc.setPosition(qlonglong(4000000));
        QVERIFY(vlc.start(m_bus.address()));
        auto store = makeStore();
        QTRY_COMPARE(store->title(), QStringLiteral("Stream"));
        m_clock.jumpWall(1h);
        QCOMPARE(store->currentPosition(), 3604.0);
    }

    void noPlayerNoCallsAndNoneStarted()
    {
        auto store = makeStore();
        store->togglePlayPause(); // no track: dropped, though the flip shows
        store->nextTrack();
        store->previousTrack();
        // Three more polls with nobody on the bus, each of them a chance to launch a player by
        // mistake.
        for (int i = 0; i < 3; ++i)
            m_clock.advance(NowPlaying::kPollInterval);
        QTest::qWait(100);
        QCOMPARE(store->source(), std::nullopt);
        // The one timer left is the poll.
        QCOMPARE(m_clock.pendingTimers(), 1); // no refresh after a command that was not sent
        // cleanup() checks that no activation left its mark.
    }

    // The first poll waits on the hung player for up to 300 ms, and five ticks fall due meanwhile.
    // They must be dropped, not queued, so the count of GetAll stays at 1 until a fresh tick.
    void aHungPlayerNeitherStallsNorPilesUpPolls()
    {
        FakeMprisPlayer spotify(kSpotify), music(kVlc);
        spotify.setHung(true);
        music.play(FakeMprisPlayer::track("From Music", {"Artist"}, qlonglong(200000000)));
        QVERIFY(spotify.start(m_bus.address()));
        QVERIFY(music.start(m_bus.address()));
        auto store = makeStore(300ms);
        for (int i = 0; i < 5; ++i)
            m_clock.advance(NowPlaying::kPollInterval); // ticks while the first poll waits on the hung player
        // Once the call to the hung player times out, the same poll still goes on to the other
        // one.
        QTRY_COMPARE(store->title(), QStringLiteral("From Music"));
        QTest::qWait(400); // long enough for a second poll to reach the hung player
        QCOMPARE(spotify.callCount("GetAll"), 1);
        m_clock.advance(NowPlaying::kPollInterval);
        QTRY_COMPARE(spotify.callCount("GetAll"), 2);
        // A second wait on the hung player does not blank what is already shown.
        QCOMPARE(store->title(), QStringLiteral("From Music"));
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included here, after the
// class.
KESTRUM_TEST_MAIN(NowPlayingTest)
#include "tst_nowplaying.moc"
