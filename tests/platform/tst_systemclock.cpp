/*
 * Checks the timers and the running time of Clock::system() in real time, and that the PrivateBus
 * helper yields a usable bus. A timer lives as long as the handle returned by after() or every(),
 * so the tests hold on to the handle while they wait and release it to stop the timer.
 */
#include "PrivateBus.h"
#include "TestMain.h"
#include "platform/SystemClock.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>

using namespace std::chrono_literals;

class SystemClockTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneShotFiresOnceAndCanBeCancelled()
    {
        int fired = 0;
        auto once = Clock::system().after(5ms, [&] { ++fired; });
        int cancelledFired = 0;
        auto cancelled = Clock::system().after(5ms, [&] { ++cancelledFired; });
        // Released before the event loop has run, so the callback has had no chance to fire yet.
        cancelled.reset();
        QTRY_COMPARE_WITH_TIMEOUT(fired, 1, 2000);
        QTest::qWait(20);
        QCOMPARE(fired, 1);
        QCOMPARE(cancelledFired, 0);
    }

    void repeatingTimerRepeatsUntilReleased()
    {
        int fired = 0;
        auto repeating = Clock::system().every(2ms, [&] { ++fired; });
        QTRY_VERIFY_WITH_TIMEOUT(fired >= 3, 2000);
        repeating.reset();
        const int stopped = fired;
        // Ten periods of 2 ms: a timer still alive would raise the count.
        QTest::qWait(20);
        QCOMPARE(fired, stopped);
    }

    void aTimerMayReleaseItselfWhenItFires()
    {
        std::unique_ptr<ClockTimer> self;
        int fired = 0;
        self = Clock::system().every(2ms, [&] {
            ++fired;
            // Destroys the timer from inside its own callback, which the clock must survive. The
            // reset comes last because the callback and its captures may be gone after it.
            self.reset();
        });
        QTRY_COMPARE_WITH_TIMEOUT(fired, 1, 2000);
        QTest::qWait(20);
        QCOMPARE(fired, 1);
    }

    void continuousClockMovesForward()
    {
        const auto before = Clock::system().elapsed();
        QTest::qWait(5);
        QVERIFY(Clock::system().elapsed() > before);
    }

    void privateBusIsReachable()
    {
        PrivateBus bus;
        QVERIFY(bus.start());
        QDBusConnection connection = QDBusConnection::connectToBus(bus.address(), QStringLiteral("probe"));
        QVERIFY(connection.isConnected());
        QVERIFY(connection.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus")));
        QDBusConnection::disconnectFromBus(QStringLiteral("probe"));
    }
};

KESTRUM_TEST_MAIN(SystemClockTest)
#include "tst_systemclock.moc"
