/*
 * Checks what the wings draw rather than which activity is chosen: the texts, the marks and their
 * lanes, the colours, the prompt for a request and the timers behind the moving marks. Steps given
 * to arrange() act on the stores, settle() brings the view up to date, and wings() then returns
 * the LiveContent to inspect. Steps add to the state already there, so one test can call arrange()
 * several times. Two clocks matter: live->clock moves the countdowns, while notch->viewClock
 * carries the view's animation timers.
 */
#include "LiveNotch.h"
#include "TestMain.h"
#include "home/LevelBars.h"
#include "notch/NotchModel.h"
#include "shell/AskContent.h"
#include "shell/LiveActivity.h"
#include "shell/LiveArt.h"
#include "shell/LiveContent.h"
#include "shell/NotchContentHost.h"
#include "shell/NotchPanel.h"
#include "shell/NotchRootView.h"
#include "shell/NotchWindowController.h"
#include "ui/BreathDot.h"
#include "ui/Icon.h"
#include "ui/Orb.h"
#include "ui/Theme.h"


using namespace std::chrono_literals;

namespace {

const QString kSession = QStringLiteral("s1");
const QString kOther = QStringLiteral("s2");

} // namespace

// The wings' lanes as drawn for each live activity, on real stores and the real window
// controller (offscreen): which marks show in which lane, the texts and whether they fit.
class LiveContentTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<LiveNotch> notch;
    LiveStores* live = nullptr;

    NotchModel& model() { return notch->model(); }
    NotchWindowController& controller() { return *notch->controller; }
    // Null while the notch is idle. The view can go and be made anew between activities, so fetch
    // it again after a stretch without one instead of keeping the pointer.
    LiveContent* wings() { return notch->wings(); }

    void settle() { notch->settle(); }

    // The step "pause" relies on a phase started by an earlier step, and "break" on a timer that
    // stands at the beginning of its focus phase.
    void arrange(const QStringList& steps)
    {
        for (const QString& step : steps) {
            if (step == QLatin1String("focus")) {
                live->focus.start();
            } else if (step == QLatin1String("pause")) {
                // 61 seconds change both fields of the countdown: 25:00 becomes 23:59, and a
                // break's 05:00 becomes 03:59.
                live->clock.advance(61s);
                QCoreApplication::processEvents();
                live->focus.pause();
            } else if (step == QLatin1String("break")) {
                live->focus.start();
                // Runs the focus phase out by one second more than its length; the tick then moves
                // on to the break, which waits for the second start().
                live->clock.advance(std::chrono::seconds(live->focus.total() + 1));
                QCoreApplication::processEvents();
                live->focus.start();
            } else if (step == QLatin1String("music")) {
                live->play(QStringLiteral("Song"), QStringLiteral("playing"), LiveStores::cover());
            } else if (step == QLatin1String("music without cover")) {
                live->play(QStringLiteral("Song"));
            } else if (step == QLatin1String("editing")) {
                live->edit(kSession, QStringLiteral("/work/app/src/main.cpp"));
            } else if (step == QLatin1String("thinking")) {
                live->think(kSession, Agent::codex);
            } else if (step == QLatin1String("asking cursor, put aside")) {
                live->waitInTerminal(kOther, Agent::cursor);
                live->agents.store->putAside(kOther);
            } else if (step == QLatin1String("awake")) {
                live->keepAwake();
            } else {
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
            }
        }
        settle();
    }

    // Which lane a mark sits in: "left", "right", or "" while hidden.
    QString laneOf(QWidget* mark)
    {
        if (!mark->isVisible())
            return {};
        // A mark's geometry is in its parent's coordinates and lane() in those of the wings, so
        // this comparison holds for marks that are direct children of the LiveContent. The centre
        // decides, so a mark may reach over a lane's edge.
        const QPointF centre = QRectF(mark->geometry()).center();
        if (wings()->lane(true).contains(centre))
            return QStringLiteral("left");
        if (wings()->lane(false).contains(centre))
            return QStringLiteral("right");
        // A visible mark in neither lane gets a name of its own, so it turns up in the comparison
        // instead of passing as hidden.
        return QStringLiteral("outside");
    }

private Q_SLOTS:
    void init()
    {
        notch = std::make_unique<LiveNotch>();
        live = &notch->live;
    }
    void cleanup() { notch.reset(); }

    // A left or right list without entries means that the lane draws no text at all. The marks
    // column must name each visible mark, since lanes() compares the full list and an extra mark
    // fails the row.
    void lanes_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QStringList>("right");
        QTest::addColumn<QStringList>("marks"); // mark:lane
        QTest::newRow("focus") << QStringList{"focus"} << QStringList{"Focus"} << QStringList{"25:00"}
                               << QStringList{"dot:left"};
        QTest::newRow("focus paused") << QStringList{"focus", "pause"} << QStringList{"Paused"}
                                      << QStringList{"23:59"} << QStringList{"dot:left"};
        QTest::newRow("a break") << QStringList{"break"} << QStringList{"Break"} << QStringList{"05:00"}
                                 << QStringList{"dot:left"};
        QTest::newRow("a paused break") << QStringList{"break", "pause"} << QStringList{"Paused"}
                                        << QStringList{"03:59"} << QStringList{"dot:left"};
        QTest::newRow("music with its cover") << QStringList{"music"} << QStringList{} << QStringList{}
                                              << QStringList{"art:left", "bars:right"};
        QTest::newRow("focus and music") << QStringList{"music", "focus"} << QStringList{} << QStringList{"25:00"}
                                         << QStringList{"art:left", "bars:left", "compactDot:right"};
        QTest::newRow("editing a file") << QStringList{"editing"} << QStringList{"Editing"}
                                        << QStringList{"main.cpp"} << QStringList{"orb:left"};
        QTest::newRow("Codex thinking") << QStringList{"thinking"} << QStringList{"Codex"}
                                        << QStringList{"Thinking"} << QStringList{"orb:left"};
        QTest::newRow("Cursor waiting") << QStringList{"asking cursor, put aside"} << QStringList{"Cursor"}
                                        << QStringList{"Waiting"} << QStringList{"askingOrb:left"};
        QTest::newRow("agent and focus") << QStringList{"focus", "editing"} << QStringList{"25:00"}
                                         << QStringList{"main.cpp"} << QStringList{"compactDot:left", "orb:right"};
        // The put-aside session shows here as a plain orb, while on its own it shows as the asking
        // one in the row "Cursor waiting".
        QTest::newRow("agent and focus without a working session")
            << QStringList{"focus", "asking cursor, put aside"} << QStringList{"25:00"} << QStringList{""}
            << QStringList{"compactDot:left", "orb:right"};
        QTest::newRow("awake") << QStringList{"awake"} << QStringList{"Awake"} << QStringList{"1h 0m"}
                               << QStringList{"cup:left"};
    }
    void lanes()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, left);
        QFETCH(QStringList, right);
        QFETCH(QStringList, marks);
        arrange(steps);
        LiveContent* content = wings();
        QVERIFY(content);
        QVERIFY(!content->prompt());

        QStringList drawnLeft;
        QStringList drawnRight;
        const double wing = model().liveWing();
        for (const LiveContent::Text& text : content->texts()) {
            (text.left ? drawnLeft : drawnRight).append(text.full);
            // Drawn whole, within the lane's margins: 14 outside, 12 towards the notch.
            QCOMPARE(text.shown, text.full);
            // The margins are mirrored: the left lane's outer edge is its left side, the right
            // lane's its right side. Together they take 26, so a wing of 176 leaves 150 for the
            // text. The 0.01 absorbs rounding.
            const QRectF lane = content->lane(text.left);
            QVERIFY(text.rect.left() >= lane.left() + (text.left ? 14 : 12) - 0.01);
            QVERIFY(text.rect.right() <= lane.right() - (text.left ? 12 : 14) + 0.01);
            QCOMPARE(lane.width(), wing);
        }
        QCOMPARE(drawnLeft, left);
        QCOMPARE(drawnRight, right);

        QStringList shown;
        // One orb serves both looks, so its label is picked from asking() and the table can tell
        // the two apart.
        const QList<std::pair<QString, QWidget*>> all{{"dot", content->dot()},
                                                      {"compactDot", content->compactDot()},
                                                      {content->orb()->asking() ? "askingOrb" : "orb", content->orb()},
                                                      {"art", content->art()},
                                                      {"bars", content->bars()},
                                                      {"cup", content->cup()}};
        for (const auto& [name, mark] : all) {
            const QString lane = laneOf(mark);
            if (!lane.isEmpty())
                shown.append(name + QLatin1Char(':') + lane);
        }
        // The marks were gathered in the order of the list above, not in the table's, so both
        // sides are sorted before comparing.
        shown.sort();
        marks.sort();
        QCOMPARE(shown, marks);
        // The middle is the notch's own width, over the camera housing.
        QCOMPARE(content->lane(false).left() - content->lane(true).right(), model().notchSize().width());
    }

    // One run through changing states, in which later checks build on earlier steps: running,
    // paused, joined by music, then cleared and set up again as a break without a cover.
    void looks()
    {
        arrange({"focus"});
        LiveContent* content = wings();
        QCOMPARE(content->dot()->tint(), Palette::live());
        QVERIFY(!content->dot()->paused());
        QCOMPARE(content->texts().at(0).colour, Palette::mute());
        QCOMPARE(content->texts().at(1).colour, Palette::text());
        QCOMPARE(content->texts().at(1).font, LiveActivity::countdownFont());

        arrange({"pause"});
        QVERIFY(content->dot()->paused());
        QCOMPARE(content->texts().at(1).colour, Palette::mute());
        // The compact readout keeps its countdown bright while paused.
        arrange({"music"});
        QCOMPARE(model().live(), std::optional(LiveKind::focusAndMusic));
        QVERIFY(content->compactDot()->paused());
        // Beside music there is no label, so the countdown is now text 0 and no longer text 1.
        QCOMPARE(content->texts().at(0).colour, Palette::text());
        // The dereference needs a tint, which the cover given by the "music" step provides.
        QCOMPARE(content->bars()->color(), *live->music.tint());
        QVERIFY(content->bars()->playing());
        QVERIFY(!content->art()->image().isNull());

        live->focus.reset();
        live->stopMusic();
        arrange({"music without cover", "break"});
        QCOMPARE(model().live(), std::optional(LiveKind::focusAndMusic));
        content = wings(); // the wings were gone meanwhile
        QCOMPARE(content->compactDot()->tint(), Theme::breakTint());
        QVERIFY(content->art()->image().isNull());
        QCOMPARE(content->bars()->color(), Theme::glow()); // no cover, no tint
    }

    // A very long object is shortened in its middle: its start and its end stay.
    void longObjectKeepsBothEnds()
    {
        const QString name = QStringLiteral("NotchWindowControllerRecomputesTheLiveActivityWithEveryStoreChange.cpp");
        live->edit(kSession, QStringLiteral("/work/app/src/shell/") + name);
        settle();
        const LiveContent::Text text = wings()->texts().last();
        QCOMPARE(text.full, name);
        QVERIFY(text.shown.startsWith(QStringLiteral("Notch")));
        QVERIFY(text.shown.endsWith(QStringLiteral(".cpp")));
        QVERIFY(text.shown.contains(QChar(0x2026)));
        // 26 is the sum of the two margins, which leaves at most 176 - 26 = 150 for the shortened
        // name.
        QVERIFY(LiveActivity::measure(text.shown, text.font) <= model().liveWing() - 26);
        QCOMPARE(model().liveWing(), 176.0);
    }

    // On its own the focus phase counts down in the right lane, as the last text. With an agent at
    // work the countdown moves to the left and becomes the first, so the two halves read opposite
    // ends of the list.
    void longCountdownsAreDrawnWhole()
    {
        live->focus.setPreset(FocusPreset::custom);
        live->focus.setCustomFocus(100);
        live->focus.start();
        settle();
        QCOMPARE(wings()->texts().last().shown, QStringLiteral("100:00"));
        live->edit(kSession, QStringLiteral("/w/a"));
        settle();
        QCOMPARE(model().live(), std::optional(LiveKind::claudeAndFocus));
        QCOMPARE(wings()->texts().first().shown, QStringLiteral("100:00"));
        QCOMPARE(wings()->texts().last().shown, QStringLiteral("a"));
    }

    // The same view swaps its lanes for the prompt and back.
    void promptReplacesTheLanes()
    {
        arrange({"focus"});
        LiveContent* content = wings();
        live->agents.askToRun(kOther, QStringLiteral("rm -rf build"));
        settle();
        // Pointer equality shows that the view was kept and not rebuilt for the prompt.
        QCOMPARE(wings(), content);
        QVERIFY(content->prompt());
        QVERIFY(content->prompt()->isVisible());
        QVERIFY(content->texts().isEmpty());
        // The casts give the braced list one element type; the two marks are of different classes.
        for (QWidget* mark : {static_cast<QWidget*>(content->dot()), static_cast<QWidget*>(content->orb())})
            QVERIFY(!mark->isVisible());
        QCOMPARE(content->prompt()->geometry(), content->rect());

        live->agents.clock.advance(600ms);
        // The answer carries the held ID of the request that is alerting now, so both are read
        // while the request is still open. The prompt checked above shows that there is one to
        // dereference.
        live->agents.store->answer(*live->agents.store->alerting(), live->agents.store->alerting()->heldID, true);
        settle();
        // Allowed, the agent works on beside the focus phase.
        QCOMPARE(model().live(), std::optional(LiveKind::claudeAndFocus));
        QCOMPARE(wings(), content);
        QVERIFY(!content->prompt());
        QVERIFY(content->orb()->isVisible());
        QVERIFY(!content->orb()->asking());
        QCOMPARE(content->texts().size(), 2);
    }

    // No timer runs once nothing moves: a still dot, or no wings at all.
    void nothingTicksOnceNoMarkMoves()
    {
        // pendingTimers() counts what the view still has scheduled, so zero means that nothing
        // will wake up, and ticking() tells which mark is behind a count above zero.
        arrange({"focus"});
        QVERIFY(notch->viewClock.pendingTimers() > 0);
        QVERIFY(wings()->dot()->ticking());
        arrange({"pause"});
        QCOMPARE(notch->viewClock.pendingTimers(), 0);
        live->focus.start();
        live->play(QStringLiteral("Song"));
        settle();
        QVERIFY(wings()->bars()->ticking());
        QVERIFY(notch->viewClock.pendingTimers() > 0);
        live->focus.reset();
        live->stopMusic();
        settle();
        QCOMPARE(model().state(), NotchState::idle);
        QVERIFY(!wings());
        QCOMPARE(notch->viewClock.pendingTimers(), 0);
    }

    void noKindSpansBothWings()
    {
        // A content view offered with no live kind keeps the row's width and draws nothing.
        LiveContent content(model(), live->stores(), notch->viewClock);
        // The view is 500 wide, so its middle is at 250. Half the notch's 190 is 95 and a wing is
        // 88, so the left lane runs from 67 to 155 and the right one from 345 to 433.
        content.resize(500, 24);
        QCOMPARE(content.lane(true), QRectF(250 - 95 - 88, 0, 88, 24));
        QCOMPARE(content.lane(false), QRectF(250 + 95, 0, 88, 24));
        QVERIFY(content.texts().isEmpty());
        QVERIFY(!content.prompt());
    }
};

KESTRUM_TEST_MAIN(LiveContentTest)
#include "tst_livecontent.moc"
