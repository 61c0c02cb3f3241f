/*
 * Tests PulseAudioInputs against a private PulseAudio server with two test microphones. Changes go
 * both ways: what the class writes is checked with pactl, and what pactl changes must be announced
 * by the class. One server serves the whole run, and some tests stop or pause it, so init() starts
 * it again if it does not answer and puts the state of testmic back. The later tests follow the
 * connection as it is lost, refused and made again.
 */
#include "PrivatePulse.h"
#include "TestMain.h"
#include "platform/PulseAudioInputs.h"

#include <QElapsedTimer>
#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {

const PulseAudioTiming kQuick{300ms, 50ms};

// Looks a source up by the name shown to people, such as "TestMic", not by the server's own
// "testmic". The pointer goes into the given state and is valid only as long as that state lives;
// nullptr means no such source.
const AudioSource* named(const AudioInputsState& state, const QString& name)
{
    for (const AudioSource& source : state.sources) {
        if (source.name == name)
            return &source;
    }
    return nullptr;
}

} // namespace

class PulseAudioInputsTest : public QObject
{
    Q_OBJECT

private:
    // In each pair the first name is the one pactl commands use, the second the one named() finds.
    PrivatePulse pulse{{{QStringLiteral("testmic"), QStringLiteral("TestMic")},
                        {QStringLiteral("othermic"), QStringLiteral("OtherMic")}}};

    // Splits at every space, so no single argument can contain one. An empty optional means the
    // command failed.
    std::optional<QString> pactl(const QString& line) { return pulse.pactl(line.split(QLatin1Char(' '))); }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(pulse.start(), "pulseaudio did not start"); }

    void init()
    {
        // Serves as a probe: a test that ended early may have left the server stopped.
        if (!pactl(QStringLiteral("info")))
            QVERIFY(pulse.start());
        // Undoes what the write and change tests leave behind. Without this,
        // readsSourcesAndTellsMonitorsApart() would depend on the order of the tests.
        QVERIFY(pactl(QStringLiteral("set-default-source testmic")));
        QVERIFY(pactl(QStringLiteral("set-source-mute testmic 0")));
        QVERIFY(pactl(QStringLiteral("set-source-volume testmic 100%")));
    }

    void readsSourcesAndTellsMonitorsApart()
    {
        PulseAudioInputs inputs(kQuick, Clock::system());
        const std::optional<AudioInputsState> state = inputs.read();
        QVERIFY(state);
        const AudioSource* mic = named(*state, QStringLiteral("TestMic"));
        // PulseAudio lists the monitor of an output among its sources too. It records what is
        // played, so it must be reported but not marked as an input.
        const AudioSource* monitor = named(*state, QStringLiteral("Monitor of Null Output"));
        QVERIFY(mic);
        QVERIFY(monitor);
        QVERIFY(named(*state, QStringLiteral("OtherMic")));
        QVERIFY(mic->input);
        QVERIFY(!monitor->input);
        QCOMPARE(state->defaultInput, mic->id);
        // Zero has to stay free, because setDefaultInput(0) is expected to be refused.
        QVERIFY(mic->id != 0);
        QVERIFY(mic->muteSettable);
        QCOMPARE(mic->muted, std::optional<bool>(false));
        QVERIFY(mic->volumeSettable);
        QCOMPARE(mic->volume, std::optional<float>(1.0f));
    }

    void writesReachTheServer()
    {
        PulseAudioInputs inputs(kQuick, Clock::system());
        const std::optional<AudioInputsState> state = inputs.read();
        QVERIFY(state);
        const quint32 mic = named(*state, QStringLiteral("TestMic"))->id;
        const quint32 other = named(*state, QStringLiteral("OtherMic"))->id;

        QVERIFY(inputs.setMuted(mic, true));
        QCOMPARE(pactl(QStringLiteral("get-source-mute testmic")), QStringLiteral("Mute: yes"));
        QVERIFY(inputs.setVolume(mic, 0.42f));
        QVERIFY(pactl(QStringLiteral("get-source-volume testmic"))->contains(QStringLiteral("/  42% /")));
        // The server keeps volumes as whole steps of 1/65536, so 0.42 is stored as 27525 and reads
        // back as 0.419998; hence the tolerance. The state returned by read() lives until the end
        // of this statement, which keeps the pointer from named() valid.
        QVERIFY(qAbs(*named(*inputs.read(), QStringLiteral("TestMic"))->volume - 0.42f) < 0.001f);
        QVERIFY(inputs.setDefaultInput(other));
        QCOMPARE(pactl(QStringLiteral("get-default-source")), QStringLiteral("othermic"));
        QCOMPARE(inputs.read()->defaultInput, other);

        // Ids the server does not know are refused, not sent somewhere else.
        QVERIFY(!inputs.setDefaultInput(0));
        QVERIFY(!inputs.setDefaultInput(4242));
        QVERIFY(!inputs.setMuted(4242, true));
        QVERIFY(!inputs.setVolume(4242, 0.5f));
        // The refused calls above must also have left the earlier choice in place.
        QCOMPARE(pactl(QStringLiteral("get-default-source")), QStringLiteral("othermic"));
    }

    void changesMadeElsewhereAreAnnounced_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("mute") << "set-source-mute testmic 1";
        QTest::newRow("volume") << "set-source-volume testmic 30%";
        QTest::newRow("default input") << "set-default-source othermic";
        QTest::newRow("new source") << "load-module module-null-source source_name=newmic description=NewMic";
    }

    void changesMadeElsewhereAreAnnounced()
    {
        QFETCH(QString, command);
        PulseAudioInputs inputs(kQuick, Clock::system());
        QVERIFY(inputs.read());
        QSignalSpy changed(&inputs, &AudioInputs::changed);
        // Lets notices still queued from connecting arrive, then drops them, so that what is
        // counted later comes from the command.
        QTest::qWait(0);
        changed.clear();
        // For load-module the output is the new module's index, which is needed to unload it.
        const std::optional<QString> output = pactl(command);
        QVERIFY(output);
        QTRY_VERIFY(changed.count() > 0);
        // init() does not remove extra sources, so newmic would otherwise stay in the shared
        // server for the tests that follow.
        if (command.startsWith(QStringLiteral("load-module")))
            QVERIFY(pactl(QStringLiteral("unload-module ") + *output));
    }

    void noServerReadsAsNothing()
    {
        // The address has to be wrong while the object is constructed. It is put back right after
        // that, before the first check, so that a failing check cannot leave the later tests
        // without a server.
        const QByteArray server = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", "unix:/nonexistent/kestrum/native");
        PulseAudioInputs inputs(kQuick, Clock::system());
        qputenv("PULSE_SERVER", server);
        QVERIFY(!inputs.read());
        QVERIFY(!inputs.setMuted(1, true));
        QVERIFY(!inputs.setDefaultInput(1));
        QVERIFY(!inputs.isConnected());
    }

    void aRestartedServerIsDialledAgain()
    {
        PulseAudioInputs inputs(kQuick, Clock::system());
        QVERIFY(inputs.read());
        QSignalSpy changed(&inputs, &AudioInputs::changed);

        pulse.stop();
        QTRY_VERIFY(!inputs.isConnected());
        QVERIFY(!inputs.read());
        QTRY_VERIFY(changed.count() > 0); // so that listeners drop what they showed

        // From here on a signal can only stem from the server's return, not from its loss.
        changed.clear();
        QVERIFY(pulse.start());
        QTRY_VERIFY(inputs.isConnected());
        QTRY_VERIFY(changed.count() > 0);
        const std::optional<AudioInputsState> state = inputs.read();
        QVERIFY(state);
        QVERIFY(named(*state, QStringLiteral("TestMic")));
    }

    // A paused server does not hang up, it merely stops answering, so only a time limit can end
    // the read. The limit of 5000 ms is wide on purpose: it tells giving up from hanging and does
    // not measure the timeout itself.
    void aStuckServerCostsOneShortWait()
    {
        PulseAudioInputs inputs(kQuick, Clock::system());
        QVERIFY(inputs.read());

        pulse.pause();
        QElapsedTimer waited;
        waited.start();
        QVERIFY(!inputs.read());
        QVERIFY2(waited.elapsed() < 5000, "the call did not give up on the stuck server");
        // Dropped: the calls that follow fail at once instead of waiting again.
        QVERIFY(!inputs.isConnected());
        QVERIFY(!inputs.setMuted(1, true));

        // Nothing asks for a new connection here; the object has to make it by itself once the
        // server answers again.
        pulse.resume();
        QTRY_VERIFY(inputs.isConnected());
        QVERIFY(inputs.read());
    }
};

KESTRUM_TEST_MAIN(PulseAudioInputsTest)
#include "tst_pulseaudioinputs.moc"
