/*
 * Drives KeepAwake through DBusPowerAssertion against fake inhibitor services on a private session
 * bus, with time supplied by a manual clock. A test turns the object on, waits with the QTRY
 * macros because the grant arrives through the event loop, then compares state, end time and label
 * with the calls the fake recorded. The bus lives for the whole run, while the fake screensaver is
 * replaced around each test, so its record and its cookies start over. Time moves only when a test
 * says so: advance() runs the timers that fall due, jumpWall() moves the time without running
 * them.
 */
#include "FakeInhibitor.h"
#include "ManualClock.h"
#include "PrivateBus.h"
#include "TestMain.h"
#include "home/KeepAwake.h"
#include "platform/DBusPowerAssertion.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTimer>

using namespace std::chrono_literals;

// Lets QTest store the enum in a data column, which labelShowsTheTimeLeft_data() needs.
Q_DECLARE_METATYPE(KeepAwake::Length)

class KeepAwakeTest : public QObject
{
    Q_OBJECT

private:
    // Must be running before the first QDBusConnection::sessionBus() call, since Qt keeps that
    // connection for the rest of the process.
    PrivateBus m_bus;
    // Shared by the tests and not reset between them, so expected ends are worked out from now()
    // and not from fixed dates.
    ManualClock m_clock;
    std::unique_ptr<FakeInhibitor> m_saver;

    std::unique_ptr<KeepAwake> makeKeepAwake()
    {
        return std::make_unique<KeepAwake>(std::make_shared<DBusPowerAssertion>(QDBusConnection::sessionBus()), m_clock);
    }

    // The assignment destroys a previous fake before start() is called on the new one. A failing
    // QVERIFY returns from this helper alone: the test is marked as failed, but its caller carries
    // on.
    void startSaver(FakeInhibitor::Mode mode = FakeInhibitor::Mode::grants)
    {
        m_saver = std::make_unique<FakeInhibitor>(FakeInhibitor::Kind::screenSaver, mode);
        QVERIFY(m_saver->start(m_bus.address()));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_bus.start()); }
    void init() { startSaver(); }
    void cleanup() { m_saver.reset(); }

    void oneInhibitPerOnPeriod()
    {
        auto awake = makeKeepAwake();
        awake->turnOn(KeepAwake::Length::thirty);
        QTRY_VERIFY(awake->isOn());
        QCOMPARE(m_saver->inhibits, (QList<QVariantList>{{QStringLiteral("Kestrum"), QStringLiteral("Kestrum: Keep awake")}}));
        QCOMPARE(awake->endsAt(), m_clock.now().addSecs(1800));

        m_clock.advance(10min);
        awake->turnOn(KeepAwake::Length::hour); // a new length keeps the one assertion
        // The new end counts from the change, not from the first turnOn(): ten minutes in, an hour
        // ends 70 minutes after the start.
        QCOMPARE(awake->endsAt(), m_clock.now().addSecs(3600));
        QCOMPARE(awake->label(), QStringLiteral("1h 0m"));

        awake->turnOff();
        QVERIFY(!awake->isOn());
        QCOMPARE(awake->endsAt(), std::nullopt);
        // The state drops at once, but the release has to cross the bus and is waited for. It must
        // carry the cookie of its own grant: 41 for the first, 42 for the second.
        QTRY_COMPARE(m_saver->releases, QList<quint32>{41});
        QCOMPARE(m_saver->inhibits.size(), 1);
        QCOMPARE(m_clock.pendingTimers(), 0);

        awake->turnOn(KeepAwake::Length::always);
        QTRY_VERIFY(awake->isOn());
        QCOMPARE(m_saver->inhibits.size(), 2);
        awake->turnOff();
        QTRY_COMPARE(m_saver->releases, (QList<quint32>{41, 42}));
    }

    void choicesWhileTheSystemIsAskedMakeOneRequest()
    {
        auto awake = makeKeepAwake();
        awake->turnOn(KeepAwake::Length::thirty);
        // Replaces the first choice while its request is still unanswered, so the end below is
        // 7200 seconds away and not 1800.
        awake->turnOn(KeepAwake::Length::twoHours);
        QVERIFY(!awake->isOn()); // not before the system said yes
        QTRY_VERIFY(awake->isOn());
        QCOMPARE(m_saver->inhibits.size(), 1);
        QCOMPARE(awake->endsAt(), m_clock.now().addSecs(7200));

        awake->turnOff();
        QTRY_COMPARE(m_saver->releases.size(), 1);

        // Off before the answer: the late grant is handed straight back.
        awake->turnOn(KeepAwake::Length::hour);
        awake->turnOff();
        // These four calls run without a return to the event loop, so no answer can arrive between
        // them. They share one request, which brings the totals to two inhibits and two releases,
        // counting the pair above.
        awake->turnOn(KeepAwake::Length::hour);
        awake->turnOff();
        QTRY_COMPARE(m_saver->releases.size(), 2);
        QVERIFY(!awake->isOn());
        QCOMPARE(m_saver->inhibits.size(), 2);
        QCOMPARE(m_clock.pendingTimers(), 0);
    }

    // The screensaver is asked first, and GNOME's session only when the screensaver is absent or
    // refuses. The last column is therefore false in the first row although GNOME runs there.
    void theSystemsAnswer_data()
    {
        QTest::addColumn<bool>("saverRuns");
        QTest::addColumn<bool>("saverRefuses");
        QTest::addColumn<bool>("gnomeRuns");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("gnomeAsked");
        QTest::newRow("the screensaver grants") << true << false << true << true << false;
        QTest::newRow("no screensaver: GNOME's session grants") << false << false << true << true << true;
        QTest::newRow("the screensaver refuses, GNOME grants") << true << true << true << true << true;
        QTest::newRow("the screensaver refuses and nothing else runs") << true << true << false << false << false;
        QTest::newRow("nothing runs") << false << false << false << false << false;
    }

    void theSystemsAnswer()
    {
        QFETCH(bool, saverRuns);
        QFETCH(bool, saverRefuses);
        QFETCH(bool, gnomeRuns);
        QFETCH(bool, on);
        QFETCH(bool, gnomeAsked);
        // init() has already started a granting screensaver; the row decides whether one runs and
        // how it answers.
        m_saver.reset();
        if (saverRuns)
            startSaver(saverRefuses ? FakeInhibitor::Mode::refuses : FakeInhibitor::Mode::grants);
        FakeInhibitor gnome(FakeInhibitor::Kind::gnomeSession, FakeInhibitor::Mode::grants);
        if (gnomeRuns)
            QVERIFY(gnome.start(m_bus.address()));

        auto awake = makeKeepAwake();
        QSignalSpy changes(awake.get(), &KeepAwake::changed);
        awake->turnOn(KeepAwake::Length::hour);
        if (on) {
            QTRY_VERIFY(awake->isOn());
        } else {
            // The answer is in once every service running has been asked.
            QTRY_COMPARE(int(m_saver ? m_saver->inhibits.size() : 0) + int(gnome.inhibits.size()), saverRuns ? 1 : 0);
            // A refusal sends no signal to wait for, so the event loop runs a little longer to let
            // a late, wrong turn-on show itself in the checks below.
            QTest::qWait(100);
            QVERIFY(!awake->isOn());
            QCOMPARE(awake->endsAt(), std::nullopt);
            QCOMPARE(changes.count(), 0);
            QCOMPARE(m_clock.pendingTimers(), 0);
        }
        QCOMPARE(gnome.inhibits.isEmpty(), !gnomeAsked);
        if (gnomeAsked) {
            // The comparison above has already proved the list is not empty, which constFirst()
            // requires.
            QCOMPARE(gnome.inhibits.constFirst(),
                     (QVariantList{QStringLiteral("Kestrum"), 0u, QStringLiteral("Kestrum: Keep awake"), 8u}));
            awake->turnOff();
            QTRY_COMPARE(gnome.releases, QList<quint32>{41});
            // A refused request has no cookie to give back.
            if (m_saver)
                QVERIFY(m_saver->releases.isEmpty());
        }
    }

    void aTimedLengthEndsAtTheFirstCheckAfterItsEnd()
    {
        auto awake = makeKeepAwake();
        awake->turnOn(KeepAwake::Length::thirty);
        QTRY_VERIFY(awake->isOn());
        QSignalSpy changes(awake.get(), &KeepAwake::changed);
        m_clock.advance(45s);
        // Checks come every 15 seconds, so 45 seconds bring three. 1755 seconds are left, 29
        // minutes and a quarter, and the label drops the quarter.
        QCOMPARE(changes.count(), 3); // each check redraws the label
        QCOMPARE(awake->label(), QStringLiteral("29m"));

        m_clock.jumpWall(29min); // asleep past the end: on until the next check
        QVERIFY(awake->isOn());
        QCOMPARE(awake->label(), QStringLiteral("0m"));
        // Brings the elapsed time to 45 + 1740 + 15 = 1800 seconds: a check that falls exactly on
        // the end already turns off.
        m_clock.advance(15s);
        QVERIFY(!awake->isOn());
        QTRY_COMPARE(m_saver->releases.size(), 1);
        QCOMPARE(m_clock.pendingTimers(), 0);
    }

    void untilTurnedOffHasNoEnd()
    {
        auto awake = makeKeepAwake();
        awake->turnOn(KeepAwake::Length::always);
        QTRY_VERIFY(awake->isOn());
        m_clock.advance(24h);
        QVERIFY(awake->isOn());
        QCOMPARE(awake->endsAt(), std::nullopt);
        QCOMPARE(awake->label(), QStringLiteral("On"));
        QVERIFY(m_saver->releases.isEmpty());
    }

    void turningOffWhileOffReleasesNothing()
    {
        auto awake = makeKeepAwake();
        QSignalSpy changes(awake.get(), &KeepAwake::changed);
        awake->turnOff();
        // The signal is sent even though the state was off before.
        QCOMPARE(changes.count(), 1);
        // Gives a stray release time to cross the bus before its absence is checked.
        QTest::qWait(50);
        QVERIFY(m_saver->releases.isEmpty());
    }

    void labelShowsTheTimeLeft_data()
    {
        QTest::addColumn<KeepAwake::Length>("length");
        QTest::addColumn<int>("elapsedSeconds");
        QTest::addColumn<QString>("label");
        QTest::newRow("just after 30 minutes") << KeepAwake::Length::thirty << 1 << "29m";
        QTest::newRow("just after an hour") << KeepAwake::Length::hour << 1 << "59m";
        QTest::newRow("just after two hours") << KeepAwake::Length::twoHours << 1 << "1h 59m";
        QTest::newRow("exactly 60 minutes left") << KeepAwake::Length::hour << 0 << "1h 0m";
        // Minutes are rounded down: 7200 - 30 = 7170 seconds are 119.5 minutes, shown as 1h 59m.
        QTest::newRow("119 minutes 30 seconds left") << KeepAwake::Length::twoHours << 30 << "1h 59m";
        QTest::newRow("30 seconds left") << KeepAwake::Length::thirty << 1770 << "0m";
        // The time left would be 1800 - 1830 = -30 seconds; the label stops at zero. This can be
        // seen only because jumpWall() runs no check, which would have turned the object off.
        QTest::newRow("past the end") << KeepAwake::Length::thirty << 1830 << "0m";
        QTest::newRow("no end") << KeepAwake::Length::always << 5000 << "On";
    }

    void labelShowsTheTimeLeft()
    {
        QFETCH(KeepAwake::Length, length);
        QFETCH(int, elapsedSeconds);
        QFETCH(QString, label);
        auto awake = makeKeepAwake();
        awake->turnOn(length);
        QTRY_VERIFY(awake->isOn());
        m_clock.jumpWall(std::chrono::seconds(elapsedSeconds)); // no check runs in between
        QCOMPARE(awake->label(), label);
    }

    void lengthsInMenuOrder()
    {
        QStringList titles;
        for (KeepAwake::Length length : KeepAwake::allLengths())
            titles.append(KeepAwake::title(length));
        QCOMPARE(titles, (QStringList{"30 minutes", "1 hour", "2 hours", "Until I turn it off"}));
    }

    // Last: it runs the application's own quit.
    void quittingReleasesTheAssertion()
    {
        auto awake = makeKeepAwake();
        awake->turnOn(KeepAwake::Length::hour);
        QTRY_VERIFY(awake->isOn());
        // The zero timer fires once exec() has its loop running; a quit() called before that would
        // have no effect.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        qApp->exec();
        QVERIFY(!awake->isOn());
        // The object is still alive here, so the release comes from quitting and not from its
        // destructor. Waiting spins the event loop again, after exec() has returned, so that the
        // fake can receive the call.
        QTRY_COMPARE(m_saver->releases, QList<quint32>{41});
    }
};

KESTRUM_TEST_MAIN(KeepAwakeTest)
#include "tst_keepawake.moc"
