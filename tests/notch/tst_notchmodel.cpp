/*
 * Drives NotchModel through its states idle, live, toast and open, and checks which calls may move
 * it from one to another. A fresh model is built before each test, on a clock that all tests share
 * and move by hand, so toast timeouts are tested to the millisecond. Flags such as pinned or
 * typing decide whether a close goes through, and the live kind that is set decides where the
 * model lands once a panel or toast ends. The last tests cover the sizes derived from the notch
 * and the callbacks plugged in from outside.
 */
#include "ManualClock.h"
#include "TestMain.h"
#include "notch/NotchModel.h"

#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {

ScreenInfo screenWithNotchWidth(double width, double height)
{
    // A notched display whose camera housing is `width` wide.
    ScreenInfo info;
    info.frame = QRectF(0, 0, 1512, 982);
    info.topInset = height;
    // The two top areas share what the notch leaves: for 200 this is (1512 - 200) / 2 = 656 each,
    // so the gap runs from 656 to 856.
    const double side = (1512 - width) / 2;
    info.auxiliaryTopLeft = QRectF(0, 0, side, height);
    info.auxiliaryTopRight = QRectF(1512 - side, 0, side, height);
    return info;
}

} // namespace

class NotchModelTest : public QObject
{
    Q_OBJECT

private:
    // Declared before the model and so destroyed after it, as the model holds on to it. Its time
    // carries over from test to test, so the tests compare with clock.now() and not with fixed
    // dates.
    ManualClock clock;
    std::unique_ptr<NotchModel> model;

private Q_SLOTS:
    void init()
    {
        // Replacing the model also drops the previous one with its timer, so the counts of pending
        // timers start from zero.
        model = std::make_unique<NotchModel>(NotchGeometry(screenWithNotchWidth(200, 32)), clock);
    }

    void initialValues()
    {
        QCOMPARE(model->state(), NotchState::idle);
        QCOMPARE(model->tab(), NotchTab::home);
        QCOMPARE(model->notchSize(), QSizeF(200, 32));
        QVERIFY(model->hasNotch());
        QVERIFY(model->drawsNotch());
        QCOMPARE(model->openHeight(), 250.0);
        QCOMPARE(model->liveWing(), 88.0);
        // Before any drag the time lies far in the past, so it cannot look like a drag that has
        // just ended.
        QVERIFY(model->dragOutEnded() < clock.now().addYears(-100));
    }

    void closeIsHeldBack_data()
    {
        // Holds the name of a Qt property, which lets one test body cover four flags. A name the
        // model does not declare would only add a dynamic property, and the close would then go
        // through and fail the test.
        QTest::addColumn<QString>("flag");
        QTest::newRow("draggingOut") << "draggingOut";
        QTest::newRow("pinned") << "pinned";
        QTest::newRow("openedByKeyboard") << "openedByKeyboard";
        QTest::newRow("typing") << "typing";
    }

    void closeIsHeldBack()
    {
        QFETCH(QString, flag);
        model->open();
        model->setDropTargeted(true);
        model->setProperty(flag.toLatin1().constData(), true);
        // A close that is held back changes nothing at all: the drop highlight stays along with
        // the state.
        model->close();
        QCOMPARE(model->state(), NotchState::open);
        QVERIFY(model->dropTargeted());

        // Clearing the flag does not close the panel later by itself; close() has to be called
        // again.
        model->setProperty(flag.toLatin1().constData(), false);
        model->close();
        QCOMPARE(model->state(), NotchState::idle);
        QVERIFY(!model->dropTargeted());
    }

    void closeReturnsToLiveWhileALiveKindIsSet()
    {
        model->setLive(LiveKind::music);
        model->open();
        model->close();
        QCOMPARE(model->state(), NotchState::live);
    }

    void closeForDragIgnoresKeyboardAndTypingButNotPin()
    {
        model->open();
        model->setOpenedByKeyboard(true);
        model->setTyping(true);
        model->setDropTargeted(true);
        // The same two flags would hold back close(). Here they are cleared instead, together with
        // the drop highlight.
        model->closeForDrag();
        QCOMPARE(model->state(), NotchState::idle);
        QVERIFY(!model->openedByKeyboard());
        QVERIFY(!model->typing());
        QVERIFY(!model->dropTargeted());

        model->open();
        // The pin is the one flag of the three tried here that still holds the panel open.
        model->setPinned(true);
        model->closeForDrag();
        QCOMPARE(model->state(), NotchState::open);
    }

    void forceCloseClearsEverythingAndStampsDragEnd()
    {
        model->open();
        model->setPinned(true);
        model->setOpenedByKeyboard(true);
        model->setTyping(true);
        model->setDraggingOut(true);
        model->setDropTargeted(true);
        // Moves the time away from the one at which the panel opened, so the stamp checked below
        // can only come from forceClose().
        clock.advance(5s);
        model->forceClose();
        QCOMPARE(model->state(), NotchState::idle);
        QVERIFY(!model->pinned());
        QVERIFY(!model->openedByKeyboard());
        QVERIFY(!model->typing());
        QVERIFY(!model->draggingOut());
        QVERIFY(!model->dropTargeted());
        // A drag was under way, so closing by force counts as its end and is stamped.
        QCOMPARE(model->dragOutEnded(), clock.now());
    }

    void forceCloseOnRestingNotchChangesNoState()
    {
        QSignalSpy states(model.get(), &NotchModel::stateChanged);
        model->forceClose();
        QCOMPARE(states.count(), 0);
        QCOMPARE(model->state(), NotchState::idle);
    }

    void endingADragOutStampsOnlyOnTrueToFalse()
    {
        // The flag was already false, so no drag has ended and the time stays at distantPast().
        model->setDraggingOut(false);
        QCOMPARE(model->dragOutEnded(), NotchModel::distantPast());
        model->setDraggingOut(true);
        QCOMPARE(model->dragOutEnded(), NotchModel::distantPast());
        clock.advance(1s);
        model->setDraggingOut(false);
        const QDateTime stamped = clock.now();
        QCOMPARE(model->dragOutEnded(), stamped);
        // Without this second a wrong new stamp would equal the old one and go unnoticed.
        clock.advance(1s);
        model->setDraggingOut(false);
        QCOMPARE(model->dragOutEnded(), stamped);
    }

    void toastTimesOutAfterItsDuration_data()
    {
        QTest::addColumn<bool>("wide");
        QTest::addColumn<int>("ms");
        QTest::newRow("plain") << false << 2200;
        QTest::newRow("wide") << true << 7000;
    }

    void toastTimesOutAfterItsDuration()
    {
        QFETCH(bool, wide);
        QFETCH(int, ms);
        // The last Toast argument makes it wide. The nullopt says that it belongs to no tab.
        model->showToast(Toast(QStringLiteral("Screenshot"), QStringLiteral("On the Shelf"), {}, wide), std::nullopt);
        QCOMPARE(model->state(), NotchState::toast);
        // One millisecond before the end, 2199 or 6999, the toast must still show; the next one
        // ends it.
        clock.advance(std::chrono::milliseconds(ms - 1));
        QCOMPARE(model->state(), NotchState::toast);
        clock.advance(1ms);
        QCOMPARE(model->state(), NotchState::idle);
        QVERIFY(!model->toastTimerRunning());
        QVERIFY(model->toast().has_value()); // kept, only meaningful while showing
    }

    void aSecondToastReplacesAndRestartsTheTimer()
    {
        model->showToast(Toast(QStringLiteral("one"), {}), std::nullopt);
        // 200 ms are left of the first toast's 2200. If its timer lived on, the second toast would
        // end long before its own 7000 ms.
        clock.advance(2000ms);
        const Toast second(QStringLiteral("two"), {}, {}, true);
        model->showToast(second, std::nullopt);
        QCOMPARE(*model->toast(), second);
        clock.advance(6999ms);
        QCOMPARE(model->state(), NotchState::toast);
        clock.advance(1ms);
        QCOMPARE(model->state(), NotchState::idle);
    }

    void toastGate_data()
    {
        QTest::addColumn<bool>("fromShelf");
        QTest::addColumn<bool>("shelfAlerts");
        QTest::addColumn<bool>("shown");
        QTest::newRow("shelf, alerts on") << true << true << true;
        QTest::newRow("shelf, alerts off") << true << false << false;
        QTest::newRow("no tab, alerts off") << false << false << true;
    }

    void toastGate()
    {
        QFETCH(bool, fromShelf);
        QFETCH(bool, shelfAlerts);
        QFETCH(bool, shown);
        // Refuses only the shelf, and only when its alerts are off. A toast without a tab shows
        // whatever the switch says, as the third row expects.
        model->setAlertsAllowed([shelfAlerts](NotchTab tab) { return tab != NotchTab::shelf || shelfAlerts; });
        model->showToast(Toast(QStringLiteral("t"), {}),
                         fromShelf ? std::optional<NotchTab>(NotchTab::shelf) : std::nullopt);
        QCOMPARE(model->state(), shown ? NotchState::toast : NotchState::idle);
    }

    void toastWhileOpenIsDroppedNotQueued()
    {
        model->open();
        model->showToast(Toast(QStringLiteral("t"), {}), std::nullopt);
        // Nothing is kept for later either, so closing lands on idle and no timer is left behind.
        QVERIFY(!model->toast());
        model->forceClose();
        QCOMPARE(model->state(), NotchState::idle);
        QCOMPARE(clock.pendingTimers(), 0);
    }

    void openingDuringAToastLandsOnItsTab()
    {
        model->showToast(Toast(QStringLiteral("Done"), {}), NotchTab::claude);
        // Opening in the middle of a toast takes over the toast's tab and stops its timer.
        model->open();
        QCOMPARE(model->tab(), NotchTab::claude);
        QVERIFY(!model->toastTimerRunning());
        clock.advance(10s); // the cancelled timer changes nothing
        QCOMPARE(model->state(), NotchState::open);
    }

    void keyboardTabWinsOverTheToastTab()
    {
        int keyboardTaken = 0;
        model->setTakeKeyboard([&] { ++keyboardTaken; });
        model->showToast(Toast(QStringLiteral("Done"), {}), NotchTab::claude);
        // Naming a tab is the stronger wish: the panel opens on the note although the toast came
        // from another tab.
        model->openFromKeyboard(NotchTab::note, NotchModel::KeyFocus::note);
        QCOMPARE(model->state(), NotchState::open);
        QCOMPARE(model->tab(), NotchTab::note);
        QCOMPARE(model->keyFocus(), NotchModel::KeyFocus::note);
        QVERIFY(model->openedByKeyboard());
        QCOMPARE(keyboardTaken, 1);
    }

    void toggleFromKeyboard()
    {
        int keyboardTaken = 0;
        model->setTakeKeyboard([&] { ++keyboardTaken; });
        // Left over from earlier on purpose: opening by toggle asks for no particular field and
        // must clear it.
        model->setKeyFocus(NotchModel::KeyFocus::shelf);
        model->toggleFromKeyboard();
        QCOMPARE(model->state(), NotchState::open);
        QVERIFY(model->openedByKeyboard());
        QCOMPARE(model->keyFocus(), std::nullopt);
        QCOMPARE(keyboardTaken, 1);

        model->setPinned(true);
        // The toggle closes even a pinned panel, which close() would refuse, and takes the pin
        // away with it.
        model->toggleFromKeyboard();
        QCOMPARE(model->state(), NotchState::idle);
        QVERIFY(!model->pinned());
        QVERIFY(!model->openedByKeyboard());
    }

    void setLiveMovesOnlyARestingNotch()
    {
        QSignalSpy lives(model.get(), &NotchModel::liveChanged);
        // Besides going live, this kind also selects its own tab, but only while the notch rests;
        // the second half of the test shows the difference.
        model->setLive(LiveKind::claudeAsk);
        QCOMPARE(model->state(), NotchState::live);
        QCOMPARE(model->tab(), NotchTab::claude);
        // Setting the same kind again is no change and sends no second signal.
        model->setLive(LiveKind::claudeAsk);
        QCOMPARE(lives.count(), 1);

        model->setLive(std::nullopt);
        QCOMPARE(model->state(), NotchState::idle);

        model->setTab(NotchTab::tasks);
        model->open();
        model->setLive(LiveKind::claudeAsk);
        QCOMPARE(model->tab(), NotchTab::tasks); // an open panel keeps its tab
        QCOMPARE(model->state(), NotchState::open);
        // The kind set while the panel was open was remembered, so closing leads to live and not
        // to idle.
        model->forceClose();
        QCOMPARE(model->state(), NotchState::live);
    }

    void clearingLiveDuringAToastKeepsTheToast()
    {
        model->setLive(LiveKind::focus);
        model->showToast(Toast(QStringLiteral("t"), {}), std::nullopt);
        // The toast runs on for its full time. Where it ends depends on the kind set at that
        // moment, which is now none.
        model->setLive(std::nullopt);
        QCOMPARE(model->state(), NotchState::toast);
        clock.advance(2200ms);
        QCOMPARE(model->state(), NotchState::idle);
    }

    void toastEndsInLiveWhenAKindIsSet()
    {
        model->showToast(Toast(QStringLiteral("t"), {}), std::nullopt);
        // The reverse case: a kind that arrives during a toast waits until the toast is over.
        model->setLive(LiveKind::awake);
        QCOMPARE(model->state(), NotchState::toast);
        clock.advance(2200ms);
        QCOMPARE(model->state(), NotchState::live);
    }

    void toastTimerIsHarmlessAfterTheModelIsGone()
    {
        model->showToast(Toast(QStringLiteral("t"), {}), std::nullopt);
        // The toast's timer was still pending. Going well past its 2200 ms must neither reach the
        // deleted model nor leave a timer on the clock.
        model.reset();
        clock.advance(10s);
        QCOMPARE(clock.pendingTimers(), 0);
    }

    void sizes_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("live");   // -1 for none
        QTest::addColumn<int>("toast");  // 0 none, 1 plain, 2 wide
        QTest::addColumn<QSizeF>("size");
        const int none = -1;
        QTest::newRow("idle") << int(NotchState::idle) << none << 0 << QSizeF(200, 32);
        // The notch is 200 wide with a live wing of 88 on each side: 200 + 2 * 88 = 376.
        QTest::newRow("live") << int(NotchState::live) << int(LiveKind::music) << 0 << QSizeF(376, 32);
        QTest::newRow("live, no kind") << int(NotchState::live) << none << 0 << QSizeF(376, 32);
        // Grows with the notch, by 240 in width and 60 in height: 200 x 32 gives 440 x 92, and 400
        // x 20 in the next test gives 640 x 80.
        QTest::newRow("live ask") << int(NotchState::live) << int(LiveKind::claudeAsk) << 0 << QSizeF(440, 92);
        QTest::newRow("toast plain") << int(NotchState::toast) << none << 1 << QSizeF(350, 80);
        QTest::newRow("toast none") << int(NotchState::toast) << none << 0 << QSizeF(350, 80);
        QTest::newRow("toast wide") << int(NotchState::toast) << none << 2 << QSizeF(560, 102);
        // The open height of 250 plus the notch's 32.
        QTest::newRow("open") << int(NotchState::open) << none << 0 << QSizeF(720, 282);
    }

    void sizes()
    {
        QFETCH(int, state);
        QFETCH(int, live);
        QFETCH(int, toast);
        QFETCH(QSizeF, size);
        if (live >= 0)
            model->setLive(LiveKind(live));
        if (toast > 0)
            model->showToast(Toast(QStringLiteral("t"), {}, {}, toast == 2), std::nullopt);
        // The state is an argument, so a size can be asked for while the model is in another
        // state; the open row never opens it.
        QCOMPARE(model->size(NotchState(state)), size);
    }

    void sizesFollowWideNotches()
    {
        model->setNotch(QSizeF(400, 20), false);
        QCOMPARE(model->size(NotchState::open), QSizeF(720, 282)); // at least 32 high
        model->setLive(LiveKind::claudeAsk);
        QCOMPARE(model->size(NotchState::live), QSizeF(640, 80));
        model->showToast(Toast(QStringLiteral("t"), {}, {}, true), std::nullopt);
        // The height is again the notch's plus 70, here 20 + 70. The width has grown past the 560
        // seen for the 200 wide notch.
        QCOMPARE(model->size(NotchState::toast), QSizeF(700, 90));
    }

    void slotsDoNothingUntilFilled()
    {
        // With no callback set these calls must pass quietly, and alerts count as allowed.
        model->capture(CaptureMode::area);
        model->openSettings();
        model->takeKeyboard();
        QVERIFY(model->alertsAllowed(NotchTab::shelf));
        std::optional<CaptureMode> captured;
        model->setCapture([&](CaptureMode mode) { captured = mode; });
        model->capture(CaptureMode::window);
        QCOMPARE(captured, CaptureMode::window);
    }
};

KESTRUM_TEST_MAIN(NotchModelTest)
#include "tst_notchmodel.moc"
