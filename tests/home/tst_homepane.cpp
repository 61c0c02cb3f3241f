/*
 * Drives the whole home pane over real stores, with fakes only at the edges: a private D-Bus bus,
 * a player and an inhibitor on it, and a manual clock. init() builds the model, music, focus,
 * shelf and keep-awake objects; a test makes a pane over them with makePane(), puts them in some
 * state before or after that, and compares what the pane shows. Advancing the clock is not enough
 * where work is queued or waits for D-Bus, so run() and pollUntilTrack() also turn the event loop.
 * A pane refers to these objects and must be gone before cleanup().
 */
#include "FakeInhibitor.h"
#include "FakeMprisPlayer.h"
#include "ManualClock.h"
#include "PrivateBus.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "focus/FocusTimer.h"
#include "home/FocusSummary.h"
#include "home/HomePane.h"
#include "home/KeepAwake.h"
#include "home/NowPlaying.h"
#include "home/PlayerCard.h"
#include "home/ShelfChipsRow.h"
#include "home/ShelfMoreButton.h"
#include "focus/SessionBars.h"
#include "mascot/PipView.h"
#include "notch/NotchModel.h"
#include "platform/DBusPowerAssertion.h"
#include "platform/MprisMediaPlayers.h"
#include "shelf/ShelfStore.h"
#include "ui/ElidedLabel.h"
#include "ui/Theme.h"

#include <QDBusConnection>
#include <QDir>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {
const QString kSpotify = QStringLiteral("org.mpris.MediaPlayer2.spotify");

// Files in the temporary home, newest last.
QList<QUrl> makeFiles(int count, const QString& prefix = QStringLiteral("file"))
{
    // Calls with the same prefix write the same paths, file-0.txt, file-1.txt and so on, so a test
    // that wants further files passes another prefix.
    const QString folder = QDir::homePath() + QStringLiteral("/Shelved");
    QDir().mkpath(folder);
    QList<QUrl> urls;
    for (int i = 0; i < count; ++i) {
        const QString path = QStringLiteral("%1/%2-%3.txt").arg(folder, prefix).arg(i);
        TestFiles::write(path, "kept");
        urls.append(QUrl::fromLocalFile(path));
    }
    return urls;
}

// How the focus timer stands in a table row.
enum class Focus
{
    fresh,
    running,
    paused,
    freshBreak,
    runningBreak,
    runningLongBreak,
};
} // namespace

// Lets Focus be a column type for addColumn() and QFETCH(). The macro specialises a Qt template,
// so it has to stand outside the unnamed namespace that holds the enum.
Q_DECLARE_METATYPE(Focus)

class HomePaneTest : public QObject
{
    Q_OBJECT

private:
    PrivateBus m_bus;
    std::unique_ptr<FakeInhibitor> m_saver;
    // Declared before the objects that use it, so it is destroyed after them. It is not rebuilt
    // between rows; its time just runs on.
    ManualClock m_clock;
    std::unique_ptr<NotchModel> m_model;
    std::unique_ptr<NowPlaying> m_music;
    std::unique_ptr<FocusTimer> m_focus;
    std::unique_ptr<ShelfStore> m_shelf;
    std::unique_ptr<KeepAwake> m_awake;

    std::unique_ptr<HomePane> makePane()
    {
        auto pane = std::make_unique<HomePane>(*m_model, *m_music, *m_focus, *m_shelf, *m_awake, m_clock);
        // The geometry and visibility checks need a pane that is laid out and shown, so it gets a
        // fixed width and is shown at once. This is also the point at which vanished files leave
        // the shelf.
        pane->resize(676, pane->sizeHint().height());
        pane->show();
        return pane;
    }

    // Moves time in the timer's steps and lets each queued tick run, as the event loop would.
    void run(std::chrono::milliseconds span)
    {
        // Steps are 500 ms with a shorter last one if needed: 1200 ms runs as 500, 500 and 200.
        // One large jump would move time on before the ticks queued along the way had their turn.
        for (auto done = 0ms; done < span;) {
            const auto step = std::min<std::chrono::milliseconds>(500ms, span - done);
            m_clock.advance(step);
            QCoreApplication::sendPostedEvents();
            done += step;
        }
    }

    // Runs whole phases until the timer stands where the row wants it.
    void arrange(Focus focus)
    {
        // Starting and then running for exactly what remains ends the phase. The next one is then
        // ready but not started, so each phase needs its own start().
        const auto runPhase = [this] {
            m_focus->start();
            run(std::chrono::seconds(m_focus->remaining()));
        };
        switch (focus) {
        case Focus::fresh: break;
        case Focus::running:
            m_focus->start();
            run(10min);
            break;
        case Focus::paused:
            m_focus->start();
            run(10min);
            m_focus->pause();
            break;
        case Focus::freshBreak: runPhase(); break;
        case Focus::runningBreak:
            runPhase();
            m_focus->start();
            run(1min);
            break;
        case Focus::runningLongBreak:
            for (int i = 0; i < 7; ++i) // four focus phases and the three short breaks between them
                runPhase();
            // The seven phases above only lead up to the long break, which still has to be
            // started.
            m_focus->start();
            run(3min);
            break;
        }
    }

    // Polls the players until the store has heard of the track; a tick while a poll is still
    // out waits for the next one. Bounded by time, as a busy machine answers slowly.
    bool pollUntilTrack()
    {
        // The clock is manual, so the condition itself moves it on by one poll interval per try.
        // Between tries qWaitFor() runs the event loop, in which the D-Bus replies arrive. The
        // result is false if no track shows up within 15 s of real time.
        return QTest::qWaitFor(
            [this] {
                if (m_music->hasTrack())
                    return true;
                m_clock.advance(NowPlaying::kPollInterval);
                return false;
            },
            15000);
    }

    static void moveTo(QWidget& widget, QPoint at) { QTest::mouseMove(&widget, at); }

private Q_SLOTS:
    void initTestCase()
    {
        // Done once, before the first init(): sessionBus() connects on first use and keeps that
        // connection, so the private bus has to be running by then. The fake inhibitor grants
        // requests, which lets keep-awake turn on.
        QVERIFY(m_bus.start());
        m_saver = std::make_unique<FakeInhibitor>(FakeInhibitor::Kind::screenSaver, FakeInhibitor::Mode::grants);
        QVERIFY(m_saver->start(m_bus.address()));
    }
    void init()
    {
        // Wiped before the objects are built, so that none of them starts from settings an earlier
        // row left behind.
        QSettings().clear();
        m_model = std::make_unique<NotchModel>(NotchGeometry(), m_clock);
        m_music = std::make_unique<NowPlaying>(std::make_shared<MprisMediaPlayers>(QDBusConnection::sessionBus()),
                                               ArtworkFetchPolicy{}, m_clock);
        m_focus = std::make_unique<FocusTimer>(m_clock);
        m_shelf = std::make_unique<ShelfStore>(m_clock);
        m_awake = std::make_unique<KeepAwake>(std::make_shared<DBusPowerAssertion>(QDBusConnection::sessionBus()),
                                              m_clock);
    }
    void cleanup()
    {
        // Taken down in the reverse order of init(), after the row's own pane has gone with the
        // test's local variables.
        m_awake.reset();
        m_shelf.reset();
        m_focus.reset();
        m_music.reset();
        m_model.reset();
        TestFiles::remove(QDir::homePath() + QStringLiteral("/Shelved"));
    }

    void moodFollowsFocusMusicAndKeepAwake_data()
    {
        QTest::addColumn<Focus>("focus");
        QTest::addColumn<QString>("music"); // "", "Playing", "Paused", or "no track" (play pressed, no player)
        QTest::addColumn<bool>("awake");
        QTest::addColumn<QString>("mood");
        // The rows fix a ranking: a running timer beats music, and music beats keep-awake. A
        // paused timer or a paused song is passed over, so the next in rank decides, as in "music
        // paused, keep-awake on: coffee".
        QTest::newRow("nothing") << Focus::fresh << "" << false << "still";
        QTest::newRow("focus running") << Focus::running << "" << false << "reading";
        QTest::newRow("a running break counts") << Focus::runningBreak << "" << false << "reading";
        QTest::newRow("paused focus does not") << Focus::paused << "" << false << "still";
        QTest::newRow("music playing") << Focus::fresh << "Playing" << false << "music";
        QTest::newRow("playing without a track") << Focus::fresh << "no track" << false << "still";
        QTest::newRow("music paused") << Focus::fresh << "Paused" << false << "still";
        QTest::newRow("keep-awake") << Focus::fresh << "" << true << "coffee";
        QTest::newRow("focus and music: reading") << Focus::running << "Playing" << false << "reading";
        QTest::newRow("music and keep-awake: music") << Focus::fresh << "Playing" << true << "music";
        QTest::newRow("music paused, keep-awake on: coffee") << Focus::fresh << "Paused" << true << "coffee";
        QTest::newRow("everything: reading") << Focus::running << "Playing" << true << "reading";
    }
    void moodFollowsFocusMusicAndKeepAwake()
    {
        QFETCH(Focus, focus);
        QFETCH(QString, music);
        QFETCH(bool, awake);
        QFETCH(QString, mood);
        auto pane = makePane();
        // Nothing is arranged yet, so a mood seen later comes from updates to the living pane and
        // not from its construction.
        QCOMPARE(pane->pipMood(), PipMood::still);

        FakeMprisPlayer spotify(kSpotify);
        if (music == QLatin1String("no track")) {
            m_music->togglePlayPause(); // no player to send it to: only the flag flips
            QVERIFY(m_music->isPlaying());
            QVERIFY(!m_music->hasTrack());
        } else if (!music.isEmpty()) {
            spotify.play(FakeMprisPlayer::track(QStringLiteral("Song"), {QStringLiteral("Artist")}, qlonglong(200000000)),
                         music);
            QVERIFY(spotify.start(m_bus.address()));
            QVERIFY(pollUntilTrack());
        }
        // Music comes first and focus last because polling moves the shared clock by an unknown
        // number of intervals, which would eat into the hour or a running phase. The hour in turn
        // outlasts the ten minutes that arrange() runs in the rows with keep-awake on.
        if (awake) {
            m_awake->turnOn(KeepAwake::Length::hour);
            QTRY_VERIFY(m_awake->isOn());
        }
        arrange(focus);
        QCOMPARE(PipMoods::rawValue(pane->pipMood()), mood);
        // Pip shows it at the bottom trailing corner, 10 below the content, never in the mouse's way.
        PipView* pip = pane->pip();
        QCOMPARE(pip->mood(), pane->pipMood());
        QCOMPARE(pip->pipWidth(), 34.0);
        QVERIFY(pip->testAttribute(Qt::WA_TransparentForMouseEvents));
        // QRect::right() is left plus width less one, and bottom() likewise, hence the -1 for an
        // edge that lies flush.
        QCOMPARE(pip->geometry().right(), pane->width() - 1);
        QCOMPARE(pip->geometry().bottom(), pane->height() - 1 + 10);
        // It moves only while the notch is open.
        QVERIFY(!pip->isActive());
        m_model->open();
        QVERIFY(pip->isActive());
        m_model->forceClose();
        QVERIFY(!pip->isActive());
    }

    void focusSummary_data()
    {
        QTest::addColumn<Focus>("focus");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("status");
        QTest::addColumn<double>("progress");
        QTest::newRow("fresh 25 minutes: ready, nothing done") << Focus::fresh << "25:00" << "Ready" << 0.0;
        // Time and progress describe the same moment: 10 of 25 minutes leave 15:00 and give 0.4, 1
        // of 5 leaves 04:00 and gives 0.2, and 3 of 15 leave 12:00 and give 0.2.
        QTest::newRow("running") << Focus::running << "15:00" << "Focus" << 0.4;
        QTest::newRow("paused keeps its share") << Focus::paused << "15:00" << "Paused" << 0.4;
        QTest::newRow("a fresh break is ready") << Focus::freshBreak << "05:00" << "Ready" << 0.0;
        QTest::newRow("a running break") << Focus::runningBreak << "04:00" << "Break" << 0.2;
        QTest::newRow("the long break") << Focus::runningLongBreak << "12:00" << "Long break" << 0.2;
    }
    void focusSummary()
    {
        QFETCH(Focus, focus);
        QFETCH(QString, time);
        QFETCH(QString, status);
        QFETCH(double, progress);
        auto pane = makePane();
        // The pane exists before the timer moves, so the summary has to follow the changes.
        arrange(focus);
        FocusSummary& summary = pane->focusSummary();
        QCOMPARE(summary.timeText(), time);
        QCOMPARE(summary.statusText(), status);
        QVERIFY(qAbs(summary.progress() - progress) < 1e-9);
        // The bars show the same three values as the focus tab's.
        QCOMPARE(summary.bars().session(), m_focus->session());
        QCOMPARE(summary.bars().phase(), m_focus->phase());
        QVERIFY(qAbs(summary.bars().progress() - progress) < 1e-9);
        // A click on the bars must pass through to the summary, which is what opens the focus tab.
        QVERIFY(summary.bars().testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    void shelfSummary_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<int>("chips");
        QTest::addColumn<QString>("more"); // empty: the chevron
        QTest::newRow("empty: the drop hint") << 0 << "Shelf" << 0 << "";
        QTest::newRow("two") << 2 << "Shelf  2" << 2 << "";
        QTest::newRow("three") << 3 << "Shelf  3" << 3 << "";
        // At most three chips are shown and the button counts the rest: 5 - 3 gives +2. With
        // nothing left over its label is empty.
        QTest::newRow("five: three chips and +2") << 5 << "Shelf  5" << 3 << "+2";
    }
    void shelfSummary()
    {
        QFETCH(int, count);
        QFETCH(QString, heading);
        QFETCH(int, chips);
        QFETCH(QString, more);
        const QList<QUrl> files = makeFiles(count);
        m_shelf->add(files, false);
        auto pane = makePane();
        QCOMPARE(pane->shelfHeading(), heading);
        // Either the hint shows, or the caption and the button do; the count alone decides.
        // isVisible() is true only because makePane() has shown the pane around them.
        QCOMPARE(pane->hint().isVisible(), count == 0);
        QCOMPARE(pane->hint().text(), QStringLiteral("Drop files on the notch to keep them here."));
        QCOMPARE(pane->more().isVisible(), count > 0);
        QCOMPARE(pane->caption().isVisible(), count > 0);
        QCOMPARE(pane->chips().chips().size(), chips);
        // Chips are 40 wide with 6 between them: three take 3 * 40 + 2 * 6 = 132 and two take 86.
        // Zero needs its own case, as the formula would give -6.
        QCOMPARE(pane->chips().chipsRect().width(), chips == 0 ? 0 : chips * 40 + (chips - 1) * 6);
        QCOMPARE(pane->more().label(), more);
        QCOMPARE(pane->more().toolTip(), QStringLiteral("Open the Shelf"));
        QCOMPARE(pane->caption().text(), QStringLiteral("Drag a file out to use it"));
        QCOMPARE(pane->caption().color(), Theme::faint());
        // The chips are the newest files, newest first.
        for (int i = 0; i < chips; ++i)
            QCOMPARE(pane->chips().chips().at(i).url, files.at(i));
    }

    void hitTest_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("chip"); // -1: none
        // Chip i covers x from 46 * i to 46 * i + 40 with both ends included, so 86 still hits
        // chip 1 while 87 misses it.
        QTest::newRow("0: the first chip") << 0.0 << 3 << 0;
        QTest::newRow("40: its last point") << 40.0 << 3 << 0;
        QTest::newRow("42: in the first gap") << 42.0 << 3 << -1;
        QTest::newRow("46: the second chip") << 46.0 << 3 << 1;
        QTest::newRow("86: the second chip's last point") << 86.0 << 3 << 1;
        QTest::newRow("87: the second gap") << 87.0 << 3 << -1;
        QTest::newRow("132: the third chip's last point") << 132.0 << 3 << 2;
        QTest::newRow("past the last chip") << 140.0 << 3 << -1;
        // 100 lies in the third place, 92 to 132, but only two chips exist, so the count limits
        // the answer as well as the spacing.
        QTest::newRow("the third place with two chips") << 100.0 << 2 << -1;
    }
    void hitTest()
    {
        QFETCH(double, x);
        QFETCH(int, count);
        QFETCH(int, chip);
        const auto found = ShelfChipsRow::chipAt(x, count);
        QCOMPARE(found ? *found : -1, chip);
    }

    void hoveringAChipNamesItsFile()
    {
        // The name is too long for the caption on purpose, as the checks below need it shortened.
        const QList<QUrl> files = makeFiles(5, QStringLiteral("a rather long name for a file kept on the shelf"));
        m_shelf->add(files, false);
        auto pane = makePane();
        ShelfChipsRow& row = pane->chips();
        const QPoint origin = row.chipsRect().topLeft();

        // Here 46 is the left edge of chip 1, measured from the chips' own rectangle, whose corner
        // is added because the row's coordinates may start elsewhere.
        moveTo(row, origin + QPoint(46, 20));
        QCOMPARE(pane->hoveredShelf(), m_shelf->items().at(1).id);
        QCOMPARE(pane->caption().text(), files.at(1).fileName());
        QCOMPARE(pane->caption().color(), Theme::mute());
        // Shortened in its middle: the extension stays.
        QVERIFY(pane->caption().shownText().endsWith(QStringLiteral("-1.txt")));
        QVERIFY(pane->caption().shownText().contains(QChar(0x2026)));
        QVERIFY(row.animating());
        // The hover effect runs on the manual clock; one second is enough to finish it, which
        // leaves chip 1 at 1 and chip 0 at 0.
        m_clock.advance(1s);
        QVERIFY(!row.animating());
        QCOMPARE(row.hoverAmount(1), 1.0);
        QCOMPARE(row.hoverAmount(0), 0.0);

        moveTo(row, origin + QPoint(42, 20)); // the gap
        QCOMPARE(pane->hoveredShelf(), std::nullopt);
        QCOMPARE(pane->caption().text(), QStringLiteral("Drag a file out to use it"));
        QCOMPARE(pane->caption().color(), Theme::faint());
        moveTo(row, origin + QPoint(86, 20));
        QCOMPARE(pane->hoveredShelf(), m_shelf->items().at(1).id);
        moveTo(row, origin + QPoint(139, 20)); // past the last chip
        QCOMPARE(pane->hoveredShelf(), std::nullopt);

        // A new file while a chip is hovered: no hover until the pointer moves again.
        moveTo(row, origin + QPoint(10, 20));
        QCOMPARE(pane->hoveredShelf(), m_shelf->items().at(0).id);
        m_shelf->add(makeFiles(1, QStringLiteral("newer")), false);
        // The new file takes the first place, so the resting pointer is now over another file than
        // the one it was moved to. The old hover is dropped until a move tells which one is meant.
        QCOMPARE(pane->hoveredShelf(), std::nullopt);
        QCOMPARE(pane->caption().text(), QStringLiteral("Drag a file out to use it"));
        // Five files and one make 6; three of them have chips, which leaves +3.
        QCOMPARE(pane->shelfHeading(), QStringLiteral("Shelf  6"));
        QCOMPARE(pane->more().label(), QStringLiteral("+3"));
        moveTo(row, origin + QPoint(11, 20));
        QCOMPARE(pane->hoveredShelf(), m_shelf->items().at(0).id);
        QCOMPARE(pane->caption().text(), QStringLiteral("newer-0.txt"));
    }

    void aVanishedFileLeavesWhenTheTabShows()
    {
        const QList<QUrl> files = makeFiles(3);
        m_shelf->add(files, false);
        // Deleted on disk after it was added, so the store still lists it until the pane is made.
        QVERIFY(QFile::remove(files.at(1).toLocalFile()));
        QSignalSpy changes(m_shelf.get(), &ShelfStore::itemsChanged);
        auto pane = makePane();
        // The spy was set up after add(), so the one signal it counts is the removal.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(m_shelf->items().size(), 2);
        QCOMPARE(pane->shelfHeading(), QStringLiteral("Shelf  2"));
        // Saved: a shelf loaded now has the two.
        ShelfStore reloaded(m_clock);
        QCOMPARE(reloaded.items().size(), 2);

        // Shown again with nothing gone: nothing changes and nothing is written.
        pane->hide();
        pane->show();
        QCOMPARE(changes.size(), 1);
    }

    void theButtonsSetTheTab_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("button");
        QTest::addColumn<NotchTab>("tab");
        QTest::newRow("the focus summary") << 0 << "focus" << NotchTab::focus;
        QTest::newRow("the drop hint") << 0 << "hint" << NotchTab::shelf;
        QTest::newRow("the chevron") << 2 << "more" << NotchTab::shelf;
        QTest::newRow("+2") << 5 << "more" << NotchTab::shelf;
        QTest::newRow("a chip has no click action") << 2 << "chip" << NotchTab::home;
    }
    void theButtonsSetTheTab()
    {
        QFETCH(int, files);
        QFETCH(QString, button);
        QFETCH(NotchTab, tab);
        m_shelf->add(makeFiles(files), false);
        auto pane = makePane();
        // Without this the "chip" row would prove little: it expects the tab to be home still
        // after the click.
        QCOMPARE(m_model->tab(), NotchTab::home);
        // The conditional operator needs one common pointer type, and these widgets are of
        // different classes, hence the casts to QWidget.
        QWidget* target = button == QLatin1String("focus") ? static_cast<QWidget*>(&pane->focusSummary())
                          : button == QLatin1String("hint") ? &pane->hint()
                          : button == QLatin1String("more") ? static_cast<QWidget*>(&pane->more())
                                                            : &pane->chips();
        // A corner: the padding takes clicks too.
        const QPoint at = button == QLatin1String("chip") ? pane->chips().chipRect(0).center() : QPoint(2, 2);
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        QCOMPARE(m_model->tab(), tab);
    }

    void theCardIsFramedBesideTheSummaries()
    {
        auto pane = makePane();
        QCOMPARE(pane->card().width(), 392);
        QCOMPARE(pane->card().geometry().topLeft(), QPoint(0, 0));
        // The card's 392 and a gap of 28 put the summaries at 420, leaving 256 of the pane's 676.
        // mapTo() gives the place within the pane even if the summary sits inside another widget.
        QCOMPARE(pane->focusSummary().mapTo(pane.get(), QPoint(0, 0)).x(), 392 + 28);
        // The whole pane fits the open panel.
        QVERIFY(pane->sizeHint().height() <= 216);
    }
};

KESTRUM_TEST_MAIN(HomePaneTest)
#include "tst_homepane.moc"
