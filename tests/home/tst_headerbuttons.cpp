/*
 * Checks the microphone and keep-awake header buttons through what a user would notice: menu
 * titles, the marked entry, tooltip, symbol and colours. A microphone test arranges the fake sound
 * server's state, builds the control and its button with makeMic(), opens the menu and triggers
 * entries, then compares the button with the control and the recorded writes. The keep-awake tests
 * take the same path over a manual clock and a recording power object. A menu is opened again
 * after a change, since its entries depend on the state at that time.
 */
#include "FakeAudioInputs.h"
#include "ManualClock.h"
#include "RecordingPower.h"
#include "TestMain.h"
#include "home/AwakeButton.h"
#include "home/KeepAwake.h"
#include "home/MicButton.h"
#include "home/MicControl.h"
#include "ui/Theme.h"

#include <QEnterEvent>
#include <QHelpEvent>
#include <QMenu>

using namespace std::chrono_literals;

namespace {

// A separator becomes a dash, so one list comparison covers the order, the texts and the dividing
// lines of a menu.
QStringList titles(const QMenu& menu)
{
    QStringList list;
    for (const QAction* action : menu.actions())
        list.append(action->isSeparator() ? QStringLiteral("—") : action->text());
    return list;
}

// The chosen input is marked by an icon on its action, not by QAction's own checked state, so
// having an icon is what counts here.
QStringList checked(const QMenu& menu)
{
    QStringList list;
    for (const QAction* action : menu.actions()) {
        if (!action->icon().isNull())
            list.append(action->text());
    }
    return list;
}

// Returns null when no entry has exactly this text. The tests trigger the result directly, so the
// title they pass has to be one the menu shows in its current state.
QAction* item(const QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

// Sends the event straight to the widget, so it has been handled when the call returns and the
// real pointer need not move.
void hover(QWidget& widget, bool inside)
{
    if (inside) {
        QEnterEvent enter(QPointF(13, 13), QPointF(13, 13), widget.mapToGlobal(QPointF(13, 13)));
        QCoreApplication::sendEvent(&widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&widget, &leave);
    }
}

} // namespace

// The header's microphone and keep-awake buttons over a sound server and an idle inhibitor
// arranged by hand.
class HeaderButtonsTest : public QObject
{
    Q_OBJECT

    FakeAudioInputs inputs;
    std::unique_ptr<MicControl> mic;
    std::unique_ptr<MicButton> micButton;
    ManualClock clock;
    std::shared_ptr<RecordingPower> power;
    std::unique_ptr<KeepAwake> awake;

    QMenu& openMenu(CircleButton& button)
    {
        button.openMenu();
        return *button.menu();
    }

    void makeMic()
    {
        mic = std::make_unique<MicControl>(inputs);
        // The button gets a function instead of the control and calls it when it needs the
        // control. The function dereferences mic, so mic has to be set by then.
        micButton = std::make_unique<MicButton>([this]() -> MicControl& { return *mic; });
    }

private Q_SLOTS:
    void init()
    {
        // The fake inputs belong to the test object and last through all its tests, so they are
        // emptied by hand. The clock is not reset: it runs on from test to test, and only the
        // spans advanced matter.
        inputs.state = {};
        inputs.writes.clear();
        power = std::make_shared<RecordingPower>();
        awake = std::make_unique<KeepAwake>(power, clock);
    }

    void cleanup()
    {
        // The button goes first, as its function still refers to mic.
        micButton.reset();
        mic.reset();
        awake.reset();
    }

    void noDefaultInput()
    {
        inputs.state.sources = {FakeAudioInputs::microphone(1, QStringLiteral("Headset")),
                                FakeAudioInputs::microphone(2, QStringLiteral("Webcam"))};
        makeMic();
        QMenu& menu = openMenu(*micButton);
        QCOMPARE(micButton->toolTip(), QStringLiteral("Microphone: No microphone"));
        QCOMPARE(titles(menu), (QStringList{QStringLiteral("Mute microphone"), QStringLiteral("—"),
                                            QStringLiteral("Headset"), QStringLiteral("Webcam")}));
        QVERIFY(checked(menu).isEmpty());
        // The mute entry is there even with no current input to act on; triggering it must neither
        // change the muted state nor reach the server.
        menu.actions().first()->trigger();
        QVERIFY(!mic->muted());
        QVERIFY(inputs.writes.isEmpty()); // nothing to mute
        QCOMPARE(micButton->symbol(), QStringLiteral("mic"));
    }

    void defaultInputMissingFromTheList()
    {
        AudioSource monitor = FakeAudioInputs::microphone(9, QStringLiteral("Monitor of Speakers"));
        // Source 9 is the default but not an input. It is left out of the menu, and the tooltip
        // reads as if there were no default at all.
        monitor.input = false;
        inputs.state.sources = {FakeAudioInputs::microphone(1, QStringLiteral("Headset")), monitor};
        inputs.state.defaultInput = 9;
        makeMic();
        QMenu& menu = openMenu(*micButton);
        QCOMPARE(titles(menu), (QStringList{QStringLiteral("Mute microphone"), QStringLiteral("—"),
                                            QStringLiteral("Headset")}));
        QVERIFY(checked(menu).isEmpty());
        QCOMPARE(micButton->toolTip(), QStringLiteral("Microphone: No microphone"));
    }

    void noInputDevices()
    {
        makeMic();
        QCOMPARE(titles(openMenu(*micButton)),
                 (QStringList{QStringLiteral("Mute microphone"), QStringLiteral("—")}));
    }

    void mutedWithThreeInputs()
    {
        inputs.state.sources = {FakeAudioInputs::microphone(1, QStringLiteral("Headset")),
                                FakeAudioInputs::microphone(2, QStringLiteral("Webcam"), true),
                                FakeAudioInputs::microphone(3, QStringLiteral("Desk microphone"))};
        inputs.state.defaultInput = 2;
        makeMic();
        QMenu& menu = openMenu(*micButton);
        QCOMPARE(titles(menu), (QStringList{QStringLiteral("Unmute microphone"), QStringLiteral("—"),
                                            QStringLiteral("Headset"), QStringLiteral("Webcam"),
                                            QStringLiteral("Desk microphone")}));
        QCOMPARE(checked(menu), QStringList{QStringLiteral("Webcam")});
        QCOMPARE(micButton->toolTip(), QStringLiteral("Microphone muted: Webcam"));
        QCOMPARE(micButton->symbol(), QStringLiteral("mic.slash"));
        // The accent wins over the pointer; the circle still lightens under it.
        QCOMPARE(micButton->glyphColor(), Palette::live());
        QCOMPARE(micButton->fillColor(), Theme::grey(0.10));
        hover(*micButton, true);
        QCOMPARE(micButton->glyphColor(), Palette::live());
        QCOMPARE(micButton->fillColor(), Theme::grey(0.17));
        hover(*micButton, false);

        // Choosing another input makes it the default, muted like the one before.
        item(menu, QStringLiteral("Desk microphone"))->trigger();
        QCOMPARE(mic->current(), 3u);
        QVERIFY(inputs.writes.contains(QStringLiteral("default 3")));
        // The desk microphone was built without the muted flag that Webcam has, so this holds only
        // because the mute was carried over to the new default.
        QVERIFY(mic->muted());
        QCOMPARE(micButton->toolTip(), QStringLiteral("Microphone muted: Desk microphone"));

        openMenu(*micButton).actions().first()->trigger(); // unmute
        QVERIFY(!mic->muted());
        QCOMPARE(micButton->symbol(), QStringLiteral("mic"));
        // With the mute gone the accent goes too, and the glyph follows the pointer again: faint
        // without it, text colour under it.
        QCOMPARE(micButton->glyphColor(), Palette::faint());
        hover(*micButton, true);
        QCOMPARE(micButton->glyphColor(), Palette::text());
    }

    void readsAgainEachTimeItShows()
    {
        inputs.state.sources = {FakeAudioInputs::microphone(1, QStringLiteral("Headset"))};
        inputs.state.defaultInput = 1;
        makeMic();
        QVERIFY(!micButton->mic()); // nothing is asked of the sound server before it shows
        micButton->show();
        // The reading may finish after show() returns, so the test waits for the control to
        // appear.
        QTRY_VERIFY(micButton->mic());
        QCOMPARE(micButton->toolTip(), QStringLiteral("Microphone: Headset"));

        // Changed on the server without a word to us: the next showing reads it.
        inputs.source(1)->muted = true;
        micButton->hide();
        QCoreApplication::processEvents();
        // Hiding must not read the server: the control still holds the old state although the
        // source is muted by now.
        QVERIFY(!mic->muted());
        micButton->show();
        QTRY_VERIFY(mic->muted());
        QCOMPARE(micButton->toolTip(), QStringLiteral("Microphone muted: Headset"));
        QVERIFY(micButton->active());
    }

    void keepAwakeOff()
    {
        AwakeButton button(*awake);
        QMenu& menu = openMenu(button);
        QCOMPARE(titles(menu),
                 (QStringList{QStringLiteral("30 minutes"), QStringLiteral("1 hour"),
                              QStringLiteral("2 hours"), QStringLiteral("Until I turn it off")}));
        QCOMPARE(button.symbol(), QStringLiteral("cup.and.saucer"));
        QCOMPARE(button.toolTip(), QStringLiteral("Keep your computer awake"));
        QCOMPARE(button.glyphColor(), Palette::faint());
        hover(button, true);
        QCOMPARE(button.glyphColor(), Palette::text());
    }

    void keepAwakeForTwoHours()
    {
        AwakeButton button(*awake);
        item(openMenu(button), QStringLiteral("2 hours"))->trigger();
        // Turning on may complete later than the trigger, so wait for it before moving the clock.
        QTRY_VERIFY(awake->isOn());
        clock.advance(1s); // some time always passes before anyone reads it
        // The tooltip is asked for, as a resting pointer would do, before its text is read. Two
        // hours less 1 s is 1 h 59 min 59 s, and the seconds are dropped, not rounded: 1h 59m.
        QHelpEvent help(QEvent::ToolTip, QPoint(13, 13), button.mapToGlobal(QPoint(13, 13)));
        QCoreApplication::sendEvent(&button, &help);
        QCOMPARE(button.toolTip(), QStringLiteral("Keeping your computer awake: 1h 59m"));
        QCOMPARE(button.symbol(), QStringLiteral("cup.and.saucer.fill"));
        QCOMPARE(button.glyphColor(), Palette::live());
        QMenu& menu = openMenu(button);
        QCOMPARE(titles(menu), (QStringList{QStringLiteral("30 minutes"), QStringLiteral("1 hour"),
                                            QStringLiteral("2 hours"), QStringLiteral("Until I turn it off"),
                                            QStringLiteral("—"), QStringLiteral("Turn off (1h 59m left)")}));

        // The 15-second check keeps the time left current.
        clock.advance(74s); // the check at 75 s: 1 h 58 min 45 s left
        // No tooltip event is sent this time: the text has to have changed by itself.
        QCOMPARE(button.toolTip(), QStringLiteral("Keeping your computer awake: 1h 58m"));

        // Another choice while it is on replaces the timed one. Without an end there is no time
        // left to show, so the tooltip says On and the last entry is a plain "Turn off".
        item(openMenu(button), QStringLiteral("Until I turn it off"))->trigger();
        QCOMPARE(button.toolTip(), QStringLiteral("Keeping your computer awake: On"));
        QAction* off = openMenu(button).actions().last();
        QCOMPARE(off->text(), QStringLiteral("Turn off"));
        off->trigger();
        QVERIFY(!awake->isOn());
        // Nothing may stay held once it is off, including what the earlier two-hour choice took.
        QVERIFY(power->held.isEmpty());
        QCOMPARE(button.toolTip(), QStringLiteral("Keep your computer awake"));
        QCOMPARE(titles(openMenu(button)).size(), 4);
    }
};

KESTRUM_TEST_MAIN(HeaderButtonsTest)
#include "tst_headerbuttons.moc"
