/*
 * Drives the window controller with a fake pointer and a hand-moved clock and checks what becomes
 * of the model and the panel: opening on hover, closing after a delay, file drags in and out,
 * clicks, typing and settings. Pointer events reach the controller, which changes the model's
 * state and decides whether the panel ignores the mouse. Timed steps run when the clock is
 * advanced; a few changes arrive only after the event loop has turned. Each test gets a new set of
 * objects, and the controller has to go before the objects it was built on.
 */
#include "FakePointerMonitor.h"
#include "ManualClock.h"
#include "TestMain.h"
#include "core/Prefs.h"
#include "notch/NotchModel.h"
#include "notch/TabPrefs.h"
#include "shell/NotchPanel.h"
#include "shell/NotchRootView.h"
#include "shell/NotchWindowController.h"

#include <QScreen>
#include <QSettings>
#include <QSignalSpy>

using namespace std::chrono_literals;

// The controller's rules, driven by a pointer moved by hand on the offscreen screen
// (800 x 600, a drawn 190 x 24 notch at its top centre).
class NotchWindowControllerTest : public QObject
{
    Q_OBJECT

    const QPointF onNotch{400, 5};
    const QPointF away{400, 450};
    const QPointF inDropZone{150, 100}; // far outside the closed notch, inside the drop zone

    // The controller is declared last because members are destroyed in reverse order: it is built
    // on references to the clock, pointer and settings objects above it and must not outlive them.
    std::unique_ptr<ManualClock> clock;
    // Moving it with moveTo() lets the controller react at once. Assigning its at or left member
    // changes the state silently, which stands for times when no event arrives.
    std::unique_ptr<FakePointerMonitor> pointer;
    std::unique_ptr<Prefs> prefs;
    std::unique_ptr<TabPrefs> tabs;
    std::unique_ptr<NotchWindowController> controller;

    NotchModel& model() { return controller->model(); }

    // Leaves the pointer pressed on the notch with a drag out under way. The caller opens the
    // model first, and ends the drag by releasing the button and letting the clock run for the
    // next check.
    void dragOutOfOpenPanel()
    {
        pointer->moveTo(onNotch);
        pointer->press();
        model().setDraggingOut(true);
    }

private Q_SLOTS:
    void init()
    {
        // Qt Test calls this before every test function and every data row, so no state, hover or
        // pending timer carries over.
        clock = std::make_unique<ManualClock>();
        pointer = std::make_unique<FakePointerMonitor>();
        // Starts well below the notch, so the first move onto it counts as entering.
        pointer->at = QPointF(400, 500);
        prefs = std::make_unique<Prefs>();
        tabs = std::make_unique<TabPrefs>();
        controller = std::make_unique<NotchWindowController>(NotchStores{.prefs = tabs.get()}, *prefs, *pointer, *clock);
        controller->startMouseTracking();
    }

    void cleanup()
    {
        // The controller goes first: the next init() replaces the clock and pointer, which would
        // otherwise be destroyed while it still refers to them.
        controller.reset();
        QSettings().clear();
    }

    void placesThePanelAtTheTopCentre()
    {
        QVERIFY(pointer->started);
        QCOMPARE(controller->screen(), QGuiApplication::primaryScreen());
        QCOMPARE(model().notchSize(), QSizeF(190, 24));
        // 780 wide on an 800-wide screen leaves (800 - 780) / 2 = 10 on each side. The shape
        // compared below is in the panel's own coordinates, so its x of 285 is 295 on the screen.
        QCOMPARE(controller->panel().geometry(), QRect(10, 0, 780, 322));
        QCOMPARE(controller->rootView().geometry(), QRect(0, 0, 780, 322));
        QCOMPARE(controller->rootView().stores().prefs, tabs.get());
        // Clicks go through until the pointer reaches the notch.
        QVERIFY(controller->panel().ignoresMouse());
        // Without a compositor the panel is cut to the idle outline, ears included.
        QVERIFY(controller->panel().shapedToOutline());
        QCOMPARE(controller->panel().shape().boundingRect(), QRect(285, 0, 210, 24));
    }

    void panelGrowsWithTheOpenPane()
    {
        model().open();
        clock->advance(2s);
        model().setOpenHeight(420);
        // The window takes its new height at once, before the clock moves, while the outline needs
        // time to grow to 452. The window must be large enough first, or the growing outline would
        // be cut off.
        QCOMPARE(controller->panel().geometry(), QRect(10, 0, 780, 32 + 420 + 40));
        clock->advance(2s);
        QCOMPARE(controller->rootView().outlineRect().height(), 32.0 + 420);
    }

    void hoverOpensAndLeavingClosesAfterTheDelay()
    {
        pointer->moveTo(onNotch);
        QCOMPARE(model().state(), NotchState::open);
        QVERIFY(controller->hovering());
        QVERIFY(!controller->panel().ignoresMouse());
        pointer->moveTo(onNotch + QPointF(30, 2)); // moving within changes nothing
        QVERIFY(!controller->closePending());

        pointer->moveTo(away);
        QVERIFY(controller->panel().ignoresMouse());
        // 279 ms and then 1 ms pin the closing delay to exactly 280 ms.
        clock->advance(279ms);
        QCOMPARE(model().state(), NotchState::open);
        clock->advance(1ms);
        QCOMPARE(model().state(), NotchState::idle);
    }

    void returningBeforeTheDelayKeepsItOpen()
    {
        pointer->moveTo(onNotch);
        pointer->moveTo(away);
        // 200 ms is short of the 280 ms delay, so coming back must cancel the pending close; the
        // full second afterwards shows that it does not fire late.
        clock->advance(200ms);
        pointer->moveTo(onNotch);
        clock->advance(1s);
        QCOMPARE(model().state(), NotchState::open);
    }

    void theOpenNotchCountsItsWholeSize()
    {
        pointer->moveTo(onNotch);
        // 720 x 152 open (the empty panes' least height), 740 x 162 hot: a point well below
        // the closed notch is still inside.
        QCOMPARE(controller->hotRect(), QRectF(30, -4, 740, 162));
        pointer->moveTo(QPointF(60, 140));
        QVERIFY(controller->hovering());
    }

    void afterAKeyboardCloseThePointerMustLeaveFirst()
    {
        pointer->moveTo(onNotch);
        model().forceClose();
        // Still inside the notch's area, so this is no new entry. Without that rule the smallest
        // movement would undo a close made from the keyboard.
        pointer->moveTo(onNotch + QPointF(5, 1));
        QCOMPARE(model().state(), NotchState::idle);
        pointer->moveTo(away);
        pointer->moveTo(onNotch);
        QCOMPARE(model().state(), NotchState::open);
    }

    void dragsOverTheNotch_data()
    {
        QTest::addColumn<bool>("files");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<bool>("opens");
        // Text must not open the notch even at a point where a plain hover would.
        QTest::newRow("text over the notch") << false << onNotch << false;
        QTest::newRow("files over the notch") << true << onNotch << true;
        QTest::newRow("files in the drop zone") << true << inDropZone << true;
        QTest::newRow("text in the drop zone") << false << inDropZone << false;
    }

    void dragsOverTheNotch()
    {
        QFETCH(bool, files);
        QFETCH(QPointF, to);
        QFETCH(bool, opens);
        // The button goes down before the drag begins; a drag announced earlier is taken as an old
        // one and ignored.
        pointer->press();
        pointer->beginDrag(files);
        pointer->moveTo(to);
        QCOMPARE(model().state() == NotchState::open, opens);
        QCOMPARE(model().dropTargeted(), opens);
        if (opens)
            QCOMPARE(model().tab(), NotchTab::shelf);
        // Letting go ends the drop highlight in every row, whether the notch had opened or not.
        pointer->release();
        QVERIFY(!model().dropTargeted());
    }

    void anOldDragDoesNotCountAsNew()
    {
        // A drag's data can still be announced after the drag is over. If it counted, any press
        // followed by a move through the drop zone would open the Shelf.
        pointer->beginDrag(true); // a drag that ended before this press
        pointer->press();
        pointer->moveTo(inDropZone);
        QCOMPARE(model().state(), NotchState::idle);
    }

    void aFileDragRightAfterADragOutDoesNotReopen()
    {
        model().open();
        dragOutOfOpenPanel();
        pointer->release();
        clock->advance(50ms); // the watch sees the release
        QVERIFY(!model().draggingOut());
        pointer->moveTo(away);
        // Longer than the 280 ms closing delay, so the notch is closed, yet only 300 ms after the
        // drag out was recorded as ended. The next file drag falls within the quiet time and must
        // not open it.
        clock->advance(300ms);
        QCOMPARE(model().state(), NotchState::idle);

        pointer->press();
        pointer->beginDrag(true);
        pointer->moveTo(inDropZone);
        QCOMPARE(model().state(), NotchState::idle);
        pointer->moveTo(away);
        // Brings the time since the end of the drag out to 900 ms. The same drag, with the button
        // still down, may now open the notch, so the refusal is not remembered for the whole drag.
        clock->advance(600ms);
        pointer->moveTo(inDropZone);
        QCOMPARE(model().state(), NotchState::open);
    }

    void dragOutWatchClosesWhenLeavingAndEndsOnRelease()
    {
        model().open();
        dragOutOfOpenPanel();
        QVERIFY(controller->watchingDragOut());
        clock->advance(50ms);
        QCOMPARE(model().state(), NotchState::open);
        pointer->at = away; // the drag's own loop: no pointer events reach us
        // One check of the watch, which runs every 50 ms. Leaving during a drag out closes at that
        // check, without the 280 ms delay of an ordinary leave.
        clock->advance(50ms);
        QCOMPARE(model().state(), NotchState::idle);
        QVERIFY(controller->panel().ignoresMouse());
        // The end of the drag is stamped with the time of the check that notices the release, here
        // the next one 50 ms on, not with the release itself.
        const QDateTime released = clock->now().addMSecs(50);
        pointer->left = false;
        clock->advance(50ms);
        QVERIFY(!controller->watchingDragOut());
        QVERIFY(!model().draggingOut());
        QCOMPARE(model().dragOutEnded(), released);
    }

    void aPinnedPanelStaysDuringADragOut()
    {
        model().open();
        model().setPinned(true);
        dragOutOfOpenPanel();
        pointer->at = away;
        // Two checks with the pointer away; without the pin the first would have closed the panel.
        clock->advance(100ms);
        QCOMPARE(model().state(), NotchState::open);
    }

    void clicksOutside_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("closes");
        QTest::newRow("opened by hover") << "hover" << false;
        QTest::newRow("opened by keyboard") << "keyboard" << true;
        QTest::newRow("typing") << "typing" << true;
    }

    void clicksOutside()
    {
        QFETCH(QString, how);
        QFETCH(bool, closes);
        if (how == QLatin1String("hover")) {
            pointer->moveTo(onNotch);
            // Set silently, so the controller gets no leave event and no close is pending;
            // whatever happens next is due to the click alone.
            pointer->at = away;
        } else if (how == QLatin1String("keyboard")) {
            // The pointer is still at its starting place outside the notch, so the press below is
            // a click outside in this case and in the typing one.
            model().openFromKeyboard(NotchTab::note, NotchModel::KeyFocus::note);
            QVERIFY(!controller->panel().ignoresMouse()); // takeKeyboard lets it take clicks
        } else {
            model().open();
            model().setTyping(true);
        }
        pointer->press();
        pointer->release();
        QCOMPARE(model().state() != NotchState::open, closes);
    }

    void clickOnAToastOpensItsTab()
    {
        model().showToast(Toast(QStringLiteral("Saved"), QStringLiteral("On the Shelf")), NotchTab::shelf);
        // 45 points down: below the 24-point closed notch but within the 72-point toast. The
        // position is set without a move, so the press itself has to bring the hover state up to
        // date.
        pointer->at = onNotch + QPointF(0, 40); // on the dropped-down card
        pointer->press();
        QCOMPARE(model().state(), NotchState::open);
        QCOMPARE(model().tab(), NotchTab::shelf);
        QVERIFY(controller->hovering());
    }

    void closeThenCallsBackOnceTheNotchIsOutOfThePicture_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("waits");
        QTest::addColumn<NotchState>("resting");
        // The last column is the state left after closing: a live activity shows again once the
        // open panel over it is gone, so the notch does not always end up idle.
        QTest::newRow("open") << "open" << true << NotchState::idle;
        QTest::newRow("open and pinned") << "pinned" << true << NotchState::idle;
        QTest::newRow("showing a toast") << "toast" << true << NotchState::idle;
        QTest::newRow("open over a live activity") << "open live" << true << NotchState::live;
        QTest::newRow("idle") << "idle" << false << NotchState::idle;
        QTest::newRow("live") << "live" << false << NotchState::live;
    }
    void closeThenCallsBackOnceTheNotchIsOutOfThePicture()
    {
        QFETCH(QString, before);
        QFETCH(bool, waits);
        QFETCH(NotchState, resting);
        if (before.contains(QLatin1String("live")))
            model().setLive(LiveKind::music);
        if (before.startsWith(QLatin1String("open")) || before == QLatin1String("pinned"))
            model().open();
        if (before == QLatin1String("pinned"))
            model().setPinned(true);
        if (before == QLatin1String("toast"))
            model().showToast(Toast(QStringLiteral("Saved"), QStringLiteral("a.pdf")), std::nullopt);
        QList<NotchState> calls;
        // Records the state at the moment of the call, which shows both how often the callback ran
        // and that the notch had already closed by then.
        controller->closeThen([this, &calls] { calls.append(model().state()); });
        // The model changes state at once and gives up its pin; only the callback waits.
        QCOMPARE(model().state(), resting);
        QVERIFY(!model().pinned());
        if (waits) {
            QVERIFY(calls.isEmpty());
            // The callback is held back for exactly kClosed. For an idle or live notch there is
            // nothing to wait for, and it has already run by the time closeThen() returns.
            clock->advance(NotchWindowController::kClosed - 1ms);
            QVERIFY(calls.isEmpty());
            clock->advance(1ms);
        }
        QCOMPARE(calls, QList<NotchState>{resting});
        // A further second shows that no timer is left to call it again.
        clock->advance(1s);
        QCOMPARE(calls.size(), 1);
    }

    void typingEndsCloseTheNotchOnlyWithThePointerAway_data()
    {
        QTest::addColumn<bool>("pointerOver");
        QTest::newRow("pointer away") << false;
        QTest::newRow("pointer over the notch") << true;
    }

    void typingEndsCloseTheNotchOnlyWithThePointerAway()
    {
        QFETCH(bool, pointerOver);
        pointer->moveTo(onNotch);
        model().setTyping(true);
        if (!pointerOver)
            pointer->moveTo(away);
        // Well past the closing delay: typing keeps the notch open even with the pointer away.
        clock->advance(1s);
        QCOMPARE(model().state(), NotchState::open);
        model().setTyping(false);
        QVERIFY(!controller->closePending()); // delivered on a later turn
        QCoreApplication::processEvents();
        QCOMPARE(controller->closePending(), !pointerOver);
        // The delay counts from the turn that delivered the end of typing, so the notch closes 280
        // ms after that, and only if the pointer is away.
        clock->advance(280ms);
        QCOMPARE(model().state() == NotchState::open, pointerOver);
    }

    void drawnNotchSettingFollowsOnTheNextTurn()
    {
        QSignalSpy outline(&controller->rootView(), &NotchRootView::outlineChanged);
        prefs->setDrawnNotch(false);
        // The change has not reached the model yet. Code that reads the model right after setting
        // the preference still sees the old value.
        QVERIFY(model().drawsNotch());
        QCoreApplication::processEvents();
        QVERIFY(!model().drawsNotch());
        // A drawn notch switched off on a screen without one leaves nothing showing.
        QVERIFY(controller->panel().shape().isEmpty());
        QVERIFY(!outline.isEmpty());
    }

    void theNotchStaysWhereThePointerIsNot()
    {
        // Outside every screen: the notch stays where it is.
        pointer->moveTo(QPointF(5000, 5000));
        // A point on no screen must leave the current screen and the panel's frame as they were.
        QCOMPARE(controller->screen(), QGuiApplication::primaryScreen());
        QCOMPARE(controller->panel().geometry(), QRect(10, 0, 780, 322));
    }
};

KESTRUM_TEST_MAIN(NotchWindowControllerTest)
#include "tst_notchwindowcontroller.moc"
