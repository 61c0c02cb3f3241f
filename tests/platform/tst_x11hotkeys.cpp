/*
 * Drives X11HotKeys on a real X server: xdotool presses keys, xmodmap changes the keyboard mapping
 * and ForeignKeyGrab plays another program that wants the same combination. The tests register a
 * handler with onKeyUp() and count its runs in m_fired. The X server lets one client at a time
 * hold a combination, so cleanup() destroys m_keys to leave the keys free for the next test. Where
 * a key must fire the tests poll for the count; where it must not, they wait in settle() before
 * they look.
 */
#include "ForeignKeyGrab.h"
#include "LogCapture.h"
#include "TestMain.h"
#include "platform/X11HotKeys.h"

#include <QProcess>
#include <QSettings>
#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {

// The first part names the shortcut in the settings and in availability(), the second is the
// default used when nothing valid is stored.
const ShortcutName kOpen{QStringLiteral("testOpen"), Qt::ControlModifier | Qt::AltModifier | Qt::Key_V};

bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// Presses and releases a whole combination. Modifiers still held from before are lifted for the
// time of the press, so that they cannot turn it into a different one.
bool key(const QString& keys)
{
    return xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
}

// Long enough for a key event that would arrive to have arrived; used only to show that none did.
void settle()
{
    QTest::qWait(150);
}

} // namespace

class X11HotKeysTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Comes before the object is made, since a combination stored by an earlier test would
        // take the place of the default.
        QSettings().clear();
        m_keys = std::make_unique<X11HotKeys>();
        m_fired = 0;
    }
    void cleanup() { m_keys.reset(); }

    void firesOnKeyUpOncePerPress()
    {
        m_keys->onKeyUp(kOpen, [this] { ++m_fired; });
        // The combination is taken within onKeyUp() itself, so its state can be read without
        // waiting.
        QCOMPARE(m_keys->availability(kOpen.stored), HotKeys::Availability::active);

        QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+v")}));
        settle();
        QCOMPARE(m_fired, 0); // nothing on the way down
        // Lets go of the key alone while Ctrl and Alt stay down; this is the moment the handler
        // has to run.
        QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("v")}));
        QTRY_COMPARE(m_fired, 1);
        // The modifiers' own release must not count as a second key up.
        QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl+alt")}));
        settle();
        QCOMPARE(m_fired, 1);

        // Letting go of the modifiers before the key still counts.
        QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+v"), QStringLiteral("keyup"),
                         QStringLiteral("ctrl+alt"), QStringLiteral("keyup"), QStringLiteral("v")}));
        QTRY_COMPARE(m_fired, 2);
        settle();
        QCOMPARE(m_fired, 2);
    }

    void onlyTheExactModifiers_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("fires");
        QTest::newRow("the combination") << "ctrl+alt+v" << 1;
        // X matches a grab against the exact modifier state, and the locks are part of that state,
        // so a grab for plain Ctrl+Alt+V misses the key while Caps Lock is on. Each lock is
        // pressed again at the end of its row so that the next row starts with it off.
        QTest::newRow("with Caps Lock on") << "Caps_Lock ctrl+alt+v Caps_Lock" << 1;
        QTest::newRow("with Num Lock on") << "Num_Lock ctrl+alt+v Num_Lock" << 1;
        QTest::newRow("with both locks on") << "Caps_Lock Num_Lock ctrl+alt+v Num_Lock Caps_Lock" << 1;
        QTest::newRow("a modifier short") << "ctrl+v" << 0;
        QTest::newRow("a modifier too many") << "ctrl+alt+shift+v" << 0;
        QTest::newRow("Super instead of Alt") << "ctrl+super+v" << 0;
        QTest::newRow("another key") << "ctrl+alt+b" << 0;
    }
    void onlyTheExactModifiers()
    {
        QFETCH(QString, keys);
        QFETCH(int, fires);
        m_keys->onKeyUp(kOpen, [this] { ++m_fired; });
        // One xdotool run sends the parts in order: "Caps_Lock ctrl+alt+v Caps_Lock" becomes three
        // key strokes.
        QVERIFY(xdotool(QStringList{QStringLiteral("key")} + keys.split(QLatin1Char(' '))));
        // Waits for the expected run first; the pause after it then catches a run too many. For 0
        // the pause alone decides.
        if (fires)
            QTRY_COMPARE(m_fired, fires);
        settle();
        QCOMPARE(m_fired, fires);
    }

    void superCombinations()
    {
        // Qt's name for the Super key on X11 is MetaModifier.
        const ShortcutName area{QStringLiteral("testArea"), Qt::AltModifier | Qt::MetaModifier | Qt::Key_4};
        m_keys->onKeyUp(area, [this] { ++m_fired; });
        QVERIFY(key(QStringLiteral("alt+super+4")));
        QTRY_COMPARE(m_fired, 1);
    }

    void storedCombinations_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("fires");   // keys that fire it
        QTest::addColumn<QString>("doesNot"); // keys that do not
        QTest::addColumn<int>("availability");
        QTest::addColumn<bool>("logged");
        QTest::newRow("none recorded: the default")
            << QVariant() << "ctrl+alt+v"
            << "ctrl+alt+j" << int(HotKeys::Availability::active) << false;
        QTest::newRow("a recorded one") << QVariant(QStringLiteral("Ctrl+Shift+J")) << "ctrl+shift+j"
                                        << "ctrl+alt+v" << int(HotKeys::Availability::active) << false;
        // An empty string is a choice in its own right: the user wants no shortcut. An invalid
        // QVariant, as in the first row, means nothing was stored, and the default applies.
        QTest::newRow("removed by the user") << QVariant(QString()) << ""
                                             << "ctrl+alt+v" << int(HotKeys::Availability::removed) << false;
        // Text that cannot be read as a combination is logged and then treated as if nothing were
        // stored.
        QTest::newRow("not a combination: the default")
            << QVariant(QStringLiteral("Ctrl+Banana")) << "ctrl+alt+v"
            << "" << int(HotKeys::Availability::active) << true;
    }
    void storedCombinations()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, fires);
        QFETCH(QString, doesNot);
        QFETCH(int, availability);
        QFETCH(bool, logged);
        // Has to be written before onKeyUp(), which is when the stored value is read. Nothing is
        // written for the invalid value, so that the key is truly absent.
        if (stored.isValid())
            QSettings().setValue(HotKeys::settingsKey(kOpen), stored);
        LogCapture log;
        m_keys->onKeyUp(kOpen, [this] { ++m_fired; });
        QCOMPARE(int(m_keys->availability(kOpen.stored)), availability);
        QCOMPARE(
            !log.linesStartingWith(QStringLiteral("Kestrum: the shortcut testOpen is stored as")).isEmpty(),
            logged);
        // The key that must not fire goes first, while the count is still 0; the one that must
        // fire then brings it to exactly 1.
        if (!doesNot.isEmpty()) {
            QVERIFY(key(doesNot));
            settle();
            QCOMPARE(m_fired, 0);
        }
        if (!fires.isEmpty()) {
            QVERIFY(key(fires));
            QTRY_COMPARE(m_fired, 1);
        }
    }

    void heldByAnotherProgramIsReported()
    {
        ForeignKeyGrab other;
        // The other program has to come first, as whoever holds the combination makes a later grab
        // by another client fail.
        QVERIFY(other.grab('v'));
        LogCapture log;
        QSignalSpy changed(m_keys.get(), &HotKeys::availabilityChanged);
        m_keys->onKeyUp(kOpen, [this] { ++m_fired; });

        QCOMPARE(m_keys->availability(kOpen.stored), HotKeys::Availability::heldElsewhere);
        // One signal for the whole shortcut, although it is grabbed in several lock variants that
        // could each fail.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(
            log.linesStartingWith(QStringLiteral("Kestrum: the shortcut")),
            QStringList{QStringLiteral(
                "Kestrum: the shortcut Ctrl+Alt+V (testOpen) is unavailable: another program holds it")});

        // The other program keeps its combination; none of the lock variants stayed with us.
        QVERIFY(key(QStringLiteral("ctrl+alt+v")));
        settle();
        QCOMPARE(m_fired, 0);
        QVERIFY(other.sawKeyPress());
        // With Caps Lock on, the key matches a different variant of the grab. One of ours left
        // over from the failed attempt would fire here.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Caps_Lock"), QStringLiteral("ctrl+alt+v"),
                         QStringLiteral("Caps_Lock")}));
        settle();
        QCOMPARE(m_fired, 0);

        // Once it lets go, taking the combinations again gets it.
        other.release();
        // X does not tell other clients when a grab is released, so the combination has to be
        // asked for again.
        m_keys->reload();
        QCOMPARE(m_keys->availability(kOpen.stored), HotKeys::Availability::active);
        QVERIFY(key(QStringLiteral("ctrl+alt+v")));
        QTRY_COMPARE(m_fired, 1);
    }

    // X grabs a key by its keycode, not by the letter on it. After a change of mapping the old
    // grab would sit on a key that no longer types "v", so the keys have to be looked up and
    // grabbed anew.
    void grabsAgainWhenTheKeyboardMappingChanges()
    {
        m_keys->onKeyUp(kOpen, [this] { ++m_fired; });
        // "v" moves to a key of its own; the old key types nothing now.
        auto xmodmap = [](const QString& expression) {
            return QProcess::execute(QStringLiteral("xmodmap"), {QStringLiteral("-e"), expression}) == 0;
        };
        QVERIFY(xmodmap(QStringLiteral("keycode 55 = NoSymbol")));
        QVERIFY(xmodmap(QStringLiteral("keycode 200 = v V")));
        // Time for the server's notice of the new mapping to arrive and the grabs to be renewed
        // before the key is pressed.
        QTest::qWait(200);
        QVERIFY(key(QStringLiteral("ctrl+alt+v")));
        QTRY_COMPARE(m_fired, 1);
        // Puts the mapping back, which also checks a second change. It belongs to the X server,
        // not to this object, so the later tests would meet it as well.
        QVERIFY(xmodmap(QStringLiteral("keycode 200 = NoSymbol")));
        QVERIFY(xmodmap(QStringLiteral("keycode 55 = v V")));
        QTest::qWait(200);
        QVERIFY(key(QStringLiteral("ctrl+alt+v")));
        QTRY_COMPARE(m_fired, 2);
    }

    void suspendedTheKeysGoToOtherPrograms()
    {
        m_keys->onKeyUp(kOpen, [this] { ++m_fired; });
        m_keys->suspend();
        QVERIFY(m_keys->suspended());
        // Given back: another program can take the combination, and pressing it runs nothing here.
        {
            // The grab succeeds only if suspend() has really released the combination at the
            // server.
            ForeignKeyGrab other;
            QVERIFY(other.grab('v'));
            QVERIFY(key(QStringLiteral("ctrl+alt+v")));
            settle();
            QCOMPARE(m_fired, 0);
            QVERIFY(other.sawKeyPress());
            other.release();
        }
        // A combination recorded meanwhile is only read, and taken at resume().
        QSettings().setValue(HotKeys::settingsKey(kOpen), QStringLiteral("Ctrl+Alt+J"));
        // While suspended, this must take up the new setting without grabbing Ctrl+Alt+J, which
        // the key press below confirms.
        m_keys->reload();
        QVERIFY(key(QStringLiteral("ctrl+alt+j")));
        settle();
        QCOMPARE(m_fired, 0);
        // Calls nest: the grabs come back with the last resume().
        m_keys->suspend();
        // Two suspensions are open at this point, so the first resume() leaves one and the keys
        // stay released.
        m_keys->resume();
        QVERIFY(m_keys->suspended());
        m_keys->resume();
        QVERIFY(!m_keys->suspended());
        QCOMPARE(m_keys->availability(kOpen.stored), HotKeys::Availability::active);
        QVERIFY(key(QStringLiteral("ctrl+alt+j")));
        QTRY_COMPARE(m_fired, 1);
        // The former combination must not have come back along with the new one.
        QVERIFY(key(QStringLiteral("ctrl+alt+v")));
        settle();
        QCOMPARE(m_fired, 1);
        m_keys->resume(); // one too many changes nothing
        QVERIFY(!m_keys->suspended());
    }

    // resume() has to grab afresh and can fail just like the first grab, so the loss has to be
    // reported in the same way.
    void aCombinationTakenWhileSuspendedIsReported()
    {
        m_keys->onKeyUp(kOpen, [this] { ++m_fired; });
        m_keys->suspend();
        ForeignKeyGrab other;
        QVERIFY(other.grab('v'));
        // Set up after suspend(), so that the one signal counted is the one from resume().
        QSignalSpy changed(m_keys.get(), &HotKeys::availabilityChanged);
        m_keys->resume();
        QCOMPARE(m_keys->availability(kOpen.stored), HotKeys::Availability::heldElsewhere);
        QCOMPARE(changed.count(), 1);
        other.release();
    }

    void namesWithSuper()
    {
        // Modifier flags carry no order, so text() sets one: Ctrl comes first, and Super stands
        // last before the key. Meta, Shift and Control with B thus read "Ctrl+Shift+Super+B".
        QCOMPARE(HotKeys::text(Qt::AltModifier | Qt::MetaModifier | Qt::Key_4), QStringLiteral("Alt+Super+4"));
        QCOMPARE(HotKeys::text(Qt::ControlModifier | Qt::AltModifier | Qt::Key_Space), QStringLiteral("Ctrl+Alt+Space"));
        QCOMPARE(HotKeys::text(Qt::MetaModifier | Qt::ShiftModifier | Qt::ControlModifier | Qt::Key_B),
                 QStringLiteral("Ctrl+Shift+Super+B"));
        QCOMPARE(HotKeys::text(QKeyCombination(Qt::Key_F8)), QStringLiteral("F8"));
    }

    void givesTheKeysBackWhenGone()
    {
        m_keys->onKeyUp(kOpen, [this] { ++m_fired; });
        // The process lives on, so the destructor must let the keys go; otherwise the grab below
        // would fail.
        m_keys.reset();
        ForeignKeyGrab other;
        QVERIFY(other.grab('v'));
    }

private:
    // Held by pointer so that a test can destroy it midway, as givesTheKeysBackWhenGone() does;
    // cleanup() may then reset it again without harm.
    std::unique_ptr<X11HotKeys> m_keys;
    int m_fired = 0;
};

KESTRUM_TEST_MAIN_X11(X11HotKeysTest)
#include "tst_x11hotkeys.moc"
