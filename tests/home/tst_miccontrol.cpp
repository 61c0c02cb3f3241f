/*
 * Tests MicControl against two kinds of sound server. The first group goes through
 * PulseAudioInputs to a private PulseAudio, where pactl makes changes from outside and reads the
 * outcome back. The second uses FakeAudioInputs, whose state a test edits directly and whose log
 * of writes shows what the control did and in which order. The private server lives for the whole
 * run, so init() puts its default source, mutes and volumes back before each test. Edits to the
 * fake are passed on with announce() or refresh().
 */
#include "FakeAudioInputs.h"
#include "PrivatePulse.h"
#include "TestMain.h"
#include "home/MicControl.h"
#include "platform/PulseAudioInputs.h"

#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {

AudioSource mic(quint32 id, const QString& name)
{
    return FakeAudioInputs::microphone(id, name);
}

// An input that has no mute switch of its own, only a volume.
AudioSource volumeOnly(quint32 id, float volume)
{
    AudioSource source = mic(id, QStringLiteral("Line In"));
    source.muteSettable = false;
    // Emptied, not set to false: the source then reports no mute state at all.
    source.muted.reset();
    source.volume = volume;
    return source;
}

QStringList names(const MicControl& control)
{
    QStringList list;
    for (const MicControl::Device& device : control.devices())
        list << device.name;
    return list;
}

// An unlisted name gives a default-constructed device instead of failing, so a test has to notice
// the miss through its later checks, such as the one on currentName().
MicControl::Device deviceNamed(const MicControl& control, const QString& name)
{
    for (const MicControl::Device& device : control.devices()) {
        if (device.name == name)
            return device;
    }
    return {};
}

} // namespace

// Both types travel in QTest data columns below. The macro has to stand at global scope, outside
// the namespace above.
Q_DECLARE_METATYPE(AudioSource)
Q_DECLARE_METATYPE(FakeAudioInputs::Switch)

class MicControlTest : public QObject
{
    Q_OBJECT

private:
    // Each pair is a source name and its description. The pactl commands use the first, such as
    // testmic, while MicControl lists the second, TestMic.
    PrivatePulse pulse{{{QStringLiteral("testmic"), QStringLiteral("TestMic")},
                        {QStringLiteral("othermic"), QStringLiteral("OtherMic")}}};

    // Splits at each space, so no single argument may contain one. An empty result means that the
    // command failed, which is why callers wrap it in QVERIFY.
    std::optional<QString> pactl(const QString& line) { return pulse.pactl(line.split(QLatin1Char(' '))); }
    // Gives each test its own connection. The tests keep the result in a variable declared before
    // the MicControl built on it, so that it is destroyed after the control.
    std::unique_ptr<PulseAudioInputs> server()
    {
        return std::make_unique<PulseAudioInputs>(PulseAudioTiming{300ms, 50ms}, Clock::system());
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(pulse.start(), "pulseaudio did not start"); }

    void init()
    {
        QVERIFY(pactl(QStringLiteral("set-default-source testmic")));
        // Both sources are reset, since tests mute either of them, and a mute left behind would
        // change the starting state of the next test.
        for (const QString& source : {QStringLiteral("testmic"), QStringLiteral("othermic")}) {
            QVERIFY(pactl(QStringLiteral("set-source-mute %1 0").arg(source)));
            QVERIFY(pactl(QStringLiteral("set-source-volume %1 100%").arg(source)));
        }
    }

    // Against the private sound server.

    void listsTheInputsButNoMonitor()
    {
        const auto inputs = server();
        MicControl control(*inputs);
        QCOMPARE(names(control), (QStringList{QStringLiteral("TestMic"), QStringLiteral("OtherMic")}));
        QCOMPARE(control.current(), deviceNamed(control, QStringLiteral("TestMic")).id);
        QCOMPARE(control.currentName(), QStringLiteral("TestMic"));
        QVERIFY(!control.muted());

        // A source plugged in and taken out again.
        const std::optional<QString> module =
            pactl(QStringLiteral("load-module module-null-source source_name=newmic description=NewMic"));
        QVERIFY(module);
        // The news of the new source comes in through the event loop, so the list is polled until
        // it changes.
        QTRY_VERIFY(names(control).contains(QStringLiteral("NewMic")));
        // load-module prints the index of the new module, and unload-module needs it to remove
        // exactly that one.
        QVERIFY(pactl(QStringLiteral("unload-module ") + *module));
        QTRY_COMPARE(names(control), (QStringList{QStringLiteral("TestMic"), QStringLiteral("OtherMic")}));
    }

    void muteRoundTrip()
    {
        const auto inputs = server();
        MicControl control(*inputs);
        QSignalSpy mutedChanged(&control, &MicControl::mutedChanged);
        control.toggle();
        QVERIFY(control.muted());
        // Read without waiting: toggle() must have carried the change through to the server by the
        // time it returns.
        QCOMPARE(pactl(QStringLiteral("get-source-mute testmic")), QStringLiteral("Mute: yes"));
        control.toggle();
        QVERIFY(!control.muted());
        QCOMPARE(pactl(QStringLiteral("get-source-mute testmic")), QStringLiteral("Mute: no"));
        QCOMPARE(mutedChanged.count(), 2);
    }

    void changesMadeElsewhereArrive_data()
    {
        QTest::addColumn<QString>("commands");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("muted");
        QTest::newRow("muted elsewhere") << "set-source-mute testmic 1"
                                         << "TestMic" << true;
        QTest::newRow("default switched elsewhere") << "set-default-source othermic"
                                                    << "OtherMic" << false;
        // Semicolons separate commands that run in order. Here the input is muted first, and the
        // control must pick up its state when it becomes the default.
        QTest::newRow("switched to a muted input") << "set-source-mute othermic 1;set-default-source othermic"
                                                   << "OtherMic" << true;
        QTest::newRow("another input muted") << "set-source-mute othermic 1"
                                             << "TestMic" << false;
    }

    void changesMadeElsewhereArrive()
    {
        QFETCH(QString, commands);
        QFETCH(QString, name);
        QFETCH(bool, muted);
        const auto inputs = server();
        MicControl control(*inputs);
        for (const QString& command : commands.split(QLatin1Char(';')))
            QVERIFY(pactl(command));
        // Name and mute state are waited for one after the other, because two commands may reach
        // the control as separate news.
        QTRY_COMPARE(control.currentName(), name);
        QTRY_COMPARE(control.muted(), muted);
    }

    // Being muted follows the user to the chosen input, and the input left behind is unmuted.
    // Choosing the input already in use must not take that last step, or the microphone would go
    // live: testmic stays at "Mute: yes".
    void selectingWhileMuted_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("testmicMute");
        QTest::addColumn<QString>("othermicMute");
        QTest::addColumn<QString>("defaultSource");
        QTest::newRow("another input") << "OtherMic"
                                       << "Mute: no"
                                       << "Mute: yes"
                                       << "othermic";
        QTest::newRow("the same input") << "TestMic"
                                        << "Mute: yes"
                                        << "Mute: no"
                                        << "testmic";
    }

    void selectingWhileMuted()
    {
        QFETCH(QString, target);
        QFETCH(QString, testmicMute);
        QFETCH(QString, othermicMute);
        QFETCH(QString, defaultSource);
        const auto inputs = server();
        MicControl control(*inputs);
        control.toggle();
        QVERIFY(control.muted());

        // As with toggle(), everything below is checked at once, so select() must have finished
        // its writes when it returns.
        control.select(deviceNamed(control, target));
        QCOMPARE(control.currentName(), target);
        QVERIFY(control.muted());
        QCOMPARE(pactl(QStringLiteral("get-default-source")), defaultSource);
        QCOMPARE(pactl(QStringLiteral("get-source-mute testmic")), testmicMute);
        QCOMPARE(pactl(QStringLiteral("get-source-mute othermic")), othermicMute);
    }

    void selectingWhileNotMutedKeepsTheNewInputsState_data()
    {
        QTest::addColumn<bool>("targetMuted");
        QTest::newRow("target live") << false;
        QTest::newRow("target muted") << true;
    }

    void selectingWhileNotMutedKeepsTheNewInputsState()
    {
        QFETCH(bool, targetMuted);
        // Done before the control is built, so that the control knows the target's state from the
        // start.
        QVERIFY(pactl(QStringLiteral("set-source-mute othermic %1").arg(targetMuted ? 1 : 0)));
        const auto inputs = server();
        MicControl control(*inputs);
        control.select(deviceNamed(control, QStringLiteral("OtherMic")));
        QCOMPARE(control.currentName(), QStringLiteral("OtherMic"));
        // With nothing muted there is no mute to carry over. A target that was already muted stays
        // so, and the control then reports itself as muted.
        QCOMPARE(control.muted(), targetMuted);
        QCOMPARE(pactl(QStringLiteral("get-source-mute testmic")), QStringLiteral("Mute: no"));
    }

    void theSharedControllerUsesTheDesktopsServer()
    {
        MicControl& shared = MicControl::shared();
        QCOMPARE(&MicControl::shared(), &shared);
        // No server is passed in here, so finding the two test inputs shows that the shared
        // control reached the private one.
        QCOMPARE(names(shared), (QStringList{QStringLiteral("TestMic"), QStringLiteral("OtherMic")}));
        QCOMPARE(shared.currentName(), QStringLiteral("TestMic"));
    }

    // Against a fake server, for what a null source cannot show.

    void listingLeavesOutWhatCannotBeAMicrophone_data()
    {
        QTest::addColumn<AudioSource>("source");
        QTest::addColumn<bool>("listed");
        // Each source in this table has id 2, the one the test makes the default input.
        AudioSource monitor = mic(2, QStringLiteral("Monitor of Speakers"));
        monitor.input = false;
        AudioSource refused = mic(2, QStringLiteral("Refuses"));
        // An explicit false takes a source off the list; one that merely leaves the question open,
        // like "Plain" below, stays on it.
        refused.canBeDefault = false;
        AudioSource allowed = mic(2, QStringLiteral("Allows"));
        allowed.canBeDefault = true;
        QTest::newRow("monitor") << monitor << false;
        QTest::newRow("cannot be the default") << refused << false;
        QTest::newRow("may be the default") << allowed << true;
        QTest::newRow("no such notion") << mic(2, QStringLiteral("Plain")) << true;
        QTest::newRow("no name") << mic(2, QString()) << false;
    }

    void listingLeavesOutWhatCannotBeAMicrophone()
    {
        QFETCH(AudioSource, source);
        QFETCH(bool, listed);
        FakeAudioInputs fake;
        fake.state.sources = {mic(1, QStringLiteral("Built-in")), source};
        fake.state.defaultInput = 2;
        MicControl control(fake);
        QCOMPARE(control.devices().size(), listed ? 2 : 1);
        QCOMPARE(control.current(), 2u); // the default input stays what the server says...
        QCOMPARE(control.currentName(), listed ? source.name : QStringLiteral("No microphone")); // ...unnamed
    }

    void withoutADefaultInputNothingIsWritten_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::newRow("no default input") << true;
        QTest::newRow("server unreachable") << false;
    }

    void withoutADefaultInputNothingIsWritten()
    {
        QFETCH(bool, reachable);
        FakeAudioInputs fake;
        fake.state.sources = {mic(1, QStringLiteral("Built-in"))};
        // Muted on purpose: a control that fell back to the only source there is would report
        // itself as muted and fail the check below.
        fake.state.sources[0].muted = true;
        fake.reachable = reachable;
        MicControl control(fake);
        QCOMPARE(control.current(), 0u);
        QVERIFY(!control.muted());
        QCOMPARE(control.currentName(), QStringLiteral("No microphone"));
        control.toggle();
        // The log covers mute, volume and default writes alike, so toggle() must not touch the one
        // source that exists.
        QVERIFY(fake.writes.isEmpty());
        QVERIFY(!control.muted());
    }

    void volumeStandsInForAMissingMute_data()
    {
        QTest::addColumn<float>("earlier");  // a level muted away before, 0 for none
        QTest::addColumn<float>("volume");   // the level when it is muted again
        QTest::addColumn<float>("restored"); // what the unmute gives back
        QTest::newRow("its own level") << 0.0f << 0.42f << 0.42f;
        QTest::newRow("a later level replaces the earlier") << 0.8f << 0.42f << 0.42f;
        // 0.0005 already counts as silence. Remembering it would make the unmute inaudible, so 0.7
        // is used when no earlier level is known.
        QTest::newRow("already silent, nothing known") << 0.0f << 0.0005f << 0.7f;
        // Silence does not overwrite a remembered level: 0.8 from the first round survives the
        // mute at 0 and comes back.
        QTest::newRow("already silent, the earlier level") << 0.8f << 0.0f << 0.8f;
    }

    void volumeStandsInForAMissingMute()
    {
        QFETCH(float, earlier);
        QFETCH(float, volume);
        QFETCH(float, restored);
        FakeAudioInputs fake;
        fake.state.sources = {mic(1, QStringLiteral("Built-in")), volumeOnly(2, earlier)};
        fake.state.defaultInput = 2;
        MicControl control(fake);
        // Muting and unmuting once makes the control remember this level. With 0 there is nothing
        // to remember, and the round is left out.
        if (earlier > 0) {
            control.toggle();
            QVERIFY(control.muted());
            QCOMPARE(*fake.source(2)->volume, 0.0f);
            control.toggle();
            QCOMPARE(*fake.source(2)->volume, earlier);
        }
        // The level changes while the other input is made the default, and refresh() has the
        // control read both. The remembered level may now be out of date, as with 0.8 against
        // 0.42.
        fake.source(2)->volume = volume;
        fake.state.defaultInput = 1;
        control.refresh();

        // Switching while muted mutes the new input through its volume, whatever that is now.
        control.toggle();
        // The mute moves from input 1 to input 2, which has no switch, so its volume goes to 0
        // instead. The level it had just before is what the unmute has to give back.
        control.select(deviceNamed(control, QStringLiteral("Line In")));
        QCOMPARE(control.currentName(), QStringLiteral("Line In"));
        QVERIFY(control.muted());
        QCOMPARE(*fake.source(2)->volume, 0.0f);
        // Input 1 was muted by its switch and is released once the change of input has gone
        // through.
        QCOMPARE(*fake.source(1)->muted, false);

        control.toggle();
        QVERIFY(!control.muted());
        QCOMPARE(*fake.source(2)->volume, restored); // exactly: the level is kept, not re-read
    }

    void aMuteThatCannotBeSetIsJudgedByTheVolume()
    {
        FakeAudioInputs fake;
        AudioSource source = volumeOnly(1, 1.0f);
        source.muted = true; // readable, but not settable: not believed
        fake.state.sources = {source};
        fake.state.defaultInput = 1;
        MicControl control(fake);
        QVERIFY(!control.muted());
        control.toggle();
        // The log holds one entry, so the mute switch was not even tried. The state is read from
        // the volume: 1 counts as live, 0 as muted.
        QCOMPARE(fake.writes, QStringList{QStringLiteral("volume 1 0")});
        QVERIFY(control.muted());
    }

    void anInputWithNeitherMuteNorVolumeStaysAsItIs()
    {
        FakeAudioInputs fake;
        AudioSource source = volumeOnly(1, 1.0f);
        // With the mute switch already missing, this leaves nothing to set. The control must then
        // go on reporting a live input instead of claiming a mute that did not happen.
        source.volumeSettable = false;
        fake.state.sources = {source};
        fake.state.defaultInput = 1;
        MicControl control(fake);
        control.toggle();
        QVERIFY(fake.writes.isEmpty());
        QVERIFY(!control.muted());
    }

    // Two ways to fail: the server turns the request down, or it reports success and the default
    // stays where it was. The second is caught only by looking at the default again after the
    // write.
    void aSwitchThatDidNotHappenLeavesTheMutedInputMuted_data()
    {
        QTest::addColumn<FakeAudioInputs::Switch>("switching");
        QTest::newRow("refused") << FakeAudioInputs::Switch::refused;
        QTest::newRow("reported but not taken") << FakeAudioInputs::Switch::reverted;
    }

    void aSwitchThatDidNotHappenLeavesTheMutedInputMuted()
    {
        QFETCH(FakeAudioInputs::Switch, switching);
        FakeAudioInputs fake;
        fake.state.sources = {mic(1, QStringLiteral("Built-in")), mic(2, QStringLiteral("Headset"))};
        fake.state.defaultInput = 1;
        MicControl control(fake);
        control.toggle();
        QVERIFY(control.muted());

        fake.switching = switching;
        // Drops the entry written by toggle(), so the log holds what select() does and nothing
        // else.
        fake.writes.clear();
        control.select(deviceNamed(control, QStringLiteral("Headset")));
        // The order matters: the new input is muted before it becomes the default, so it is never
        // the live default in between. Unmuting the old input waits until the switch is confirmed,
        // and here no such write follows.
        QCOMPARE(fake.writes, (QStringList{QStringLiteral("mute 2 on"), QStringLiteral("default 2")}));
        QCOMPARE(*fake.source(1)->muted, true);
        QCOMPARE(control.currentName(), QStringLiteral("Built-in"));
        QVERIFY(control.muted());
    }

    void theServersNewsIsFollowed()
    {
        FakeAudioInputs fake;
        fake.state.sources = {mic(1, QStringLiteral("Built-in"))};
        fake.state.defaultInput = 1;
        MicControl control(fake);
        QSignalSpy devices(&control, &MicControl::devicesChanged);
        QSignalSpy current(&control, &MicControl::currentChanged);

        fake.state.sources.append(mic(2, QStringLiteral("Headset")));
        fake.state.defaultInput = 2;
        // Looked up after the append, since growing the list may move its elements.
        fake.source(2)->muted = true;
        fake.announce();
        QCOMPARE(names(control), (QStringList{QStringLiteral("Built-in"), QStringLiteral("Headset")}));
        QCOMPARE(control.currentName(), QStringLiteral("Headset"));
        QVERIFY(control.muted());
        // Three changes arrive in one announcement, a new source, a new default and its mute, yet
        // each of these signals is sent once.
        QCOMPARE(devices.count(), 1);
        QCOMPARE(current.count(), 1);

        fake.announce(); // nothing new: nothing announced
        QCOMPARE(devices.count(), 1);
    }
};

KESTRUM_TEST_MAIN(MicControlTest)
#include "tst_miccontrol.moc"
