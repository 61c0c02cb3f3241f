/*
 * Drives the card and its store with a fake media player on a private D-Bus session and reads back
 * what the card shows, with time moved by hand. A test sets up the fake player and starts it, then
 * show() waits until a new store has read the track and builds the card on that store. Later
 * changes in the player are picked up by advancing the clock one poll interval and letting the
 * event loop run. The bus and the clock outlive the single test, so each test takes its own
 * starting values from them.
 */
#include "FakeMprisPlayer.h"
#include "ManualClock.h"
#include "PrivateBus.h"
#include "TestMain.h"
#include "home/ControlButton.h"
#include "home/NowPlaying.h"
#include "home/PlayerCard.h"
#include "platform/MprisMediaPlayers.h"
#include "ui/Theme.h"

#include <QDBusConnection>
#include <QDir>
#include <QTemporaryDir>

#include <cmath>

using namespace std::chrono_literals;

namespace {
const QString kSpotify = QStringLiteral("org.mpris.MediaPlayer2.spotify");
const QString kVlc = QStringLiteral("org.mpris.MediaPlayer2.vlc");

constexpr qlonglong kSecond = 1000000; // MPRIS counts in microseconds

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    // Returning false lets the event go on to the widget, so counting does not stop the painting.
    // A filter gets the events of the object it is installed on and not those of its children, so
    // a button's own repaint is not counted.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// One flat colour fills the cover, so the tint taken from it can be judged by its strongest
// channel.
QString writeCover(const QString& folder, const QString& name, const QColor& colour)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = folder + QLatin1Char('/') + name;
    image.save(path, "PNG");
    return path;
}
} // namespace

class PlayerCardTest : public QObject
{
    Q_OBJECT

private:
    PrivateBus m_bus;
    // Passed to both the store and the card, so polls, ticks and fades all follow one time. It is
    // not reset between tests, which is why they move it relative to now().
    ManualClock m_clock;
    QTemporaryDir m_covers;

    std::unique_ptr<NowPlaying> makeStore()
    {
        return std::make_unique<NowPlaying>(std::make_shared<MprisMediaPlayers>(QDBusConnection::sessionBus()),
                                            ArtworkFetchPolicy{}, m_clock);
    }

    // A card on screen beside its store, once the store has the player's track.
    struct Shown
    {
        // Declared before the card because the card is built on a reference to it: members are
        // destroyed in reverse order, so the card goes first. Moving a Shown moves only the
        // pointers, so that reference stays good.
        std::unique_ptr<NowPlaying> store;
        std::unique_ptr<PlayerCard> card;
    };
    // Pass an empty title when no player is running, and the wait is skipped. If the track does
    // not come within five seconds this only warns, because a QVERIFY cannot return from a
    // function with a result; the caller's own checks then fail.
    Shown show(const QString& title)
    {
        Shown shown;
        shown.store = makeStore();
        if (!title.isEmpty() && !QTest::qWaitFor([&] { return shown.store->title() == title; }, 5000))
            qWarning("the track never arrived");
        shown.card = std::make_unique<PlayerCard>(*shown.store, m_clock);
        shown.card->resize(shown.card->sizeHint());
        shown.card->show();
        return shown;
    }

    // The colour of the card's background a little inside its top-leading corner.
    static QColor nearTheCorner(PlayerCard& card)
    {
        // The point is in pixels of the grabbed image. At a screen scale of 2 it would be the
        // widget's point (3, 20).
        return card.grab().toImage().pixelColor(6, 40);
    }

private Q_SLOTS:
    // Runs before the other slots: stores connect to the session bus, and the fake players are
    // started with this bus's address.
    void initTestCase() { QVERIFY(m_bus.start()); }

    void minutesReadAsOnAClock_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        // Rounding comes before the split into minutes and seconds, so 59.5 becomes 60 and reads
        // 1:00 rather than 0:60.
        QTest::newRow("0") << 0.0 << "0:00";
        QTest::newRow("59.5 rounds up to a minute") << 59.5 << "1:00";
        QTest::newRow("61.5 rounds half away from zero") << 61.5 << "1:02";
        QTest::newRow("599.4 rounds down") << 599.4 << "9:59";
        QTest::newRow("an hour is not split into hours") << 3600.0 << "60:00";
        QTest::newRow("-0.4 is no negative zero") << -0.4 << "0:00";
        QTest::newRow("-5 is before the start") << -5.0 << "0:00";
        QTest::newRow("not a number") << std::nan("") << "0:00";
        QTest::newRow("infinity") << HUGE_VAL << "0:00";
        QTest::newRow("minus infinity") << -HUGE_VAL << "0:00";
        // Finite, but far beyond any integer type, so a check for infinity alone would let it
        // through to the conversion.
        QTest::newRow("1e300 is beyond counting") << 1e300 << "0:00";
        // 7384.5 rounds to 7385, which is 123 minutes (7380) and 5 seconds; the seconds keep their
        // leading zero.
        QTest::newRow("a long mix") << 7384.5 << "123:05";
    }
    void minutesReadAsOnAClock()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(PlayerCard::minutes(seconds), text);
    }

    void nothingPlayingShowsTheNoteTileAndPlaceholders()
    {
        // No fake player is started, so the store has no track when the card is built.
        Shown shown = show({});
        PlayerCard& card = *shown.card;
        QCOMPARE(card.titleText(), QStringLiteral("Nothing playing"));
        QCOMPARE(card.subtitleText(), QStringLiteral("Play something in Spotify or Music"));
        QCOMPARE(card.sourceLine(), std::nullopt);
        QVERIFY(!card.showsTimeLine());
        QVERIFY(!card.playPauseButton().isVisible());
        QVERIFY(!card.previousButton().isVisible());
        QVERIFY(!card.nextButton().isVisible());
        QCOMPARE(card.glowColor().alphaF(), 0.0);
        QVERIFY(!card.ticking());
        // Only the artwork tile and the text: the card is as tall as the tile and its padding.
        QCOMPARE(card.sizeHint().height(), 136);
        // No glow: the corner is the plain card grey.
        QCOMPARE(nearTheCorner(card).rgb(), Theme::grey(0.075).rgb());
    }

    void whatTheCardShows_data()
    {
        QTest::addColumn<QString>("status");
        // A QVariant, so that a row can send the length as a double as well as a 64-bit integer.
        QTest::addColumn<QVariant>("lengthUs");
        QTest::addColumn<qlonglong>("positionUs");
        QTest::addColumn<int>("wallMove"); // seconds the wall clock moves after the poll
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("elapsed");
        QTest::addColumn<QString>("total");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<bool>("ticking");

        // 30 seconds read by the poll and 10 on the clock give 40, and 40 of 200 seconds is a
        // fraction of 0.2.
        QTest::newRow("playing moves on")
            << "Playing" << QVariant(200 * kSecond) << 30 * kSecond << 10 << "Playing from Spotify" << "pause.fill"
            << "0:40" << "3:20" << 0.2 << true;
        QTest::newRow("paused: the elapsed time stands")
            << "Paused" << QVariant(200 * kSecond) << 30 * kSecond << 10 << "Paused in Spotify" << "play.fill"
            << "0:30" << "3:20" << 0.15 << false;
        // A zero length must not be divided by, and must not cap the elapsed time at zero either.
        QTest::newRow("duration 0: total 0:00, an empty bar, the time counting")
            << "Playing" << QVariant(qlonglong(0)) << 30 * kSecond << 10 << "Playing from Spotify" << "pause.fill"
            << "0:40" << "0:00" << 0.0 << true;
        // 55 + 30 is 85 seconds, cut to the 60 of the track. The ticker stays on, as the player
        // still says it is playing.
        QTest::newRow("capped at the duration")
            << "Playing" << QVariant(60 * kSecond) << 55 * kSecond << 30 << "Playing from Spotify" << "pause.fill"
            << "1:00" << "1:00" << 1.0 << true;
        // 5 - 60 is -55 seconds, which is held at the start of the track.
        QTest::newRow("clock set back: 0:00 and an empty bar")
            << "Playing" << QVariant(200 * kSecond) << 5 * kSecond << -60 << "Playing from Spotify" << "pause.fill"
            << "0:00" << "3:20" << 0.0 << true;
        QTest::newRow("a negative position from the player")
            << "Paused" << QVariant(200 * kSecond) << -5 * kSecond << 0 << "Paused in Spotify" << "play.fill"
            << "0:00" << "3:20" << 0.0 << false;
        QTest::newRow("a length of the double 1e300 reads 0:00")
            << "Playing" << QVariant(1e300) << 5 * kSecond << 0 << "Playing from Spotify" << "pause.fill" << "0:05"
            << "0:00" << 0.0 << true;
    }
    void whatTheCardShows()
    {
        QFETCH(QString, status);
        QFETCH(QVariant, lengthUs);
        QFETCH(qlonglong, positionUs);
        QFETCH(int, wallMove);
        QFETCH(QString, source);
        QFETCH(QString, symbol);
        QFETCH(QString, elapsed);
        QFETCH(QString, total);
        QFETCH(double, fraction);
        QFETCH(bool, ticking);

        FakeMprisPlayer spotify(kSpotify);
        spotify.play(FakeMprisPlayer::track(QStringLiteral("Song"), {QStringLiteral("Artist")}, lengthUs), status);
        // Set before the player starts, so the first poll already reads this position.
        spotify.setPosition(positionUs);
        QVERIFY(spotify.start(m_bus.address()));
        Shown shown = show(QStringLiteral("Song"));
        PlayerCard& card = *shown.card;
        // The wall clock moves after the poll, so the elapsed time below has to be worked out from
        // the stored position and the time since. setNow() is used because a row may also go
        // backwards.
        m_clock.setNow(m_clock.now().addSecs(wallMove));

        QCOMPARE(card.titleText(), QStringLiteral("Song"));
        QCOMPARE(card.subtitleText(), QStringLiteral("Artist"));
        QCOMPARE(card.sourceLine(), source);
        QVERIFY(card.showsTimeLine());
        QVERIFY(card.playPauseButton().isVisible());
        QCOMPARE(card.playPauseButton().symbol(), symbol);
        QCOMPARE(card.elapsedText(), elapsed);
        QCOMPARE(card.totalText(), total);
        // QCOMPARE allows doubles a tiny relative error, but an expected 0.0 is matched by zero
        // alone.
        QCOMPARE(card.fraction(), fraction);
        QCOMPARE(card.ticking(), ticking);
        QVERIFY(card.sizeHint().height() > 136); // the time line and the buttons below the text
    }

    void eachButtonReachesThePlayer_data()
    {
        QTest::addColumn<int>("button"); // 0 previous, 1 play/pause, 2 next
        QTest::addColumn<QString>("member");
        QTest::newRow("previous") << 0 << "Previous";
        QTest::newRow("play/pause") << 1 << "PlayPause";
        QTest::newRow("next") << 2 << "Next";
    }
    void eachButtonReachesThePlayer()
    {
        QFETCH(int, button);
        QFETCH(QString, member);
        FakeMprisPlayer spotify(kSpotify);
        spotify.play(FakeMprisPlayer::track(QStringLiteral("Song"), {QStringLiteral("Artist")}, 200 * kSecond));
        QVERIFY(spotify.start(m_bus.address()));
        Shown shown = show(QStringLiteral("Song"));
        PlayerCard& card = *shown.card;
        // Forgets what was called while the store was reading the track, so the counts below
        // belong to the click.
        spotify.clearCalls();

        ControlButton* buttons[] = {&card.previousButton(), &card.playPauseButton(), &card.nextButton()};
        QTest::mouseClick(buttons[button], Qt::LeftButton, {}, QPoint(2, 2)); // a corner of the frame
        if (button == 1) {
            // Flipped at once, before the player has answered.
            QCOMPARE(card.playPauseButton().symbol(), QStringLiteral("play.fill"));
            QCOMPARE(card.sourceLine(), QStringLiteral("Paused in Spotify"));
        }
        // The call travels over the bus, so it is waited for. The other members are checked after
        // it has arrived, when a stray call sent before it would have been counted too.
        QTRY_COMPARE(spotify.callCount(member), 1);
        for (const QString& other : {QStringLiteral("Previous"), QStringLiteral("PlayPause"), QStringLiteral("Next")}) {
            if (other != member)
                QCOMPARE(spotify.callCount(other), 0);
        }
    }

    // Follows the ticker through its reasons to stop: the card hidden, the player paused, and the
    // track gone. Each time the card's own answer is checked, and for the first two the number of
    // pending timers as well.
    void theScrubberTicksOnlyWhileSeenAndPlaying()
    {
        FakeMprisPlayer spotify(kSpotify);
        spotify.play(FakeMprisPlayer::track(QStringLiteral("Song"), {QStringLiteral("Artist")}, 200 * kSecond));
        QVERIFY(spotify.start(m_bus.address()));
        Shown shown = show(QStringLiteral("Song"));
        PlayerCard& card = *shown.card;
        QVERIFY(card.ticking());
        // The count includes timers that are not the ticker, such as the store's poll, so the
        // later checks look for exactly one fewer and not for zero.
        const int withTicker = m_clock.pendingTimers();

        PaintCounter counter;
        card.installEventFilter(&counter);
        // Lets the paints caused by showing the card happen first; they would otherwise pass for
        // the ticker's.
        QTest::qWait(20);
        counter.paints = 0;
        m_clock.advance(1s);
        QTRY_VERIFY(counter.paints > 0); // the time line is redrawn each second

        card.hide();
        QVERIFY(!card.ticking());
        QCOMPARE(m_clock.pendingTimers(), withTicker - 1);
        card.show();
        QVERIFY(card.ticking());

        // Paused: nothing moves, so nothing ticks.
        spotify.setStatus(QStringLiteral("Paused"));
        // The poll's answer comes through the event loop, so the store is waited for before the
        // card is asked.
        m_clock.advance(NowPlaying::kPollInterval);
        QTRY_VERIFY(!shown.store->isPlaying());
        QVERIFY(!card.ticking());
        QCOMPARE(m_clock.pendingTimers(), withTicker - 1);

        // The player quits: no track, no ticker.
        spotify.setStatus(QStringLiteral("Playing"));
        // The ticker has to be running again here, or the check after the player quits would pass
        // without proving anything.
        m_clock.advance(NowPlaying::kPollInterval);
        QTRY_VERIFY(card.ticking());
        spotify.quit();
        m_clock.advance(NowPlaying::kPollInterval);
        QTRY_VERIFY(!shown.store->hasTrack());
        QVERIFY(!card.ticking());
        QVERIFY(!card.playPauseButton().isVisible());
    }

    void theGlowTakesTheCoversTintAndFadesToTheNext()
    {
        const QString red = writeCover(m_covers.path(), QStringLiteral("red.png"), QColor(230, 20, 20));
        const QString blue = writeCover(m_covers.path(), QStringLiteral("blue.png"), QColor(20, 40, 230));
        FakeMprisPlayer vlc(kVlc);
        vlc.play(FakeMprisPlayer::track(QStringLiteral("Red"), {QStringLiteral("Artist")}, 200 * kSecond,
                                        QUrl::fromLocalFile(red).toString()));
        QVERIFY(vlc.start(m_bus.address()));
        Shown shown = show(QStringLiteral("Red"));
        PlayerCard& card = *shown.card;
        // The title can arrive before the cover has been read, so the tint is waited for on its
        // own.
        QTRY_VERIFY(shown.store->tint().has_value());
        // Copied, because the store's tint is replaced when the blue cover comes in.
        const QColor redTint = *shown.store->tint();
        m_clock.advance(PlayerCard::kGlowFade + 20ms); // a frame's step past the end
        QVERIFY(!card.fading());
        // rgb() leaves out the opacity, which is why the alpha has a check of its own.
        QCOMPARE(card.glowColor().rgb(), redTint.rgb());
        QCOMPARE(card.glowColor().alphaF(), 0.34f);
        QCOMPARE(card.sourceLine(), QStringLiteral("Playing from Music"));
        const QColor lit = nearTheCorner(card);
        QVERIFY2(lit.red() > lit.blue() + 20, qPrintable(lit.name()));

        vlc.play(FakeMprisPlayer::track(QStringLiteral("Blue"), {QStringLiteral("Artist")}, 200 * kSecond,
                                        QUrl::fromLocalFile(blue).toString()));
        m_clock.advance(NowPlaying::kPollInterval);
        // The red tint may still be there after the title has changed, so having a tint is not
        // enough; it has to be a different one.
        QTRY_VERIFY(shown.store->tint() && shown.store->tint()->rgb() != redTint.rgb());
        const QColor blueTint = *shown.store->tint();
        QVERIFY(card.fading());
        m_clock.advance(300ms);
        const QColor halfway = card.glowColor();
        QVERIFY(halfway.rgb() != redTint.rgb() && halfway.rgb() != blueTint.rgb());
        // Blue rises from the red tint to the blue one, so a value strictly between the two shows
        // a blend and not a jump.
        QVERIFY(halfway.blue() > redTint.blue() && halfway.blue() < blueTint.blue());
        // With the 300ms before it this makes 620ms since the fade began, by when it has to be
        // over.
        m_clock.advance(320ms);
        QVERIFY(!card.fading());
        QCOMPARE(card.glowColor().rgb(), blueTint.rgb());
    }

    void longTextsStayOnOneLine()
    {
        FakeMprisPlayer spotify(kSpotify);
        const QString title = QStringLiteral("A title far too long to fit on the card in one line, by a long way");
        spotify.play(FakeMprisPlayer::track(title, {QStringLiteral("Artist")}, 200 * kSecond));
        QVERIFY(spotify.start(m_bus.address()));
        Shown shown = show(title);
        // The card's height does not grow with the text.
        spotify.play(FakeMprisPlayer::track(QStringLiteral("Song"), {QStringLiteral("Artist")}, 200 * kSecond));
        // Taken before the event loop runs again, so the store still holds the long title. The
        // same height with a short title then shows that the long one was not wrapped.
        const int tall = shown.card->sizeHint().height();
        m_clock.advance(NowPlaying::kPollInterval);
        QTRY_COMPARE(shown.store->title(), QStringLiteral("Song"));
        QCOMPARE(shown.card->sizeHint().height(), tall);
    }
};

KESTRUM_TEST_MAIN(PlayerCardTest)
#include "tst_playercard.moc"
