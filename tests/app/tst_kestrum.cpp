/*
 * Runs the built program as a child process and judges it from outside, by its exit code, its
 * error text, its port and the notch windows on the display. A case builds a Kestrum object, calls
 * start(), then waits in started() or finished(), which also collect the text that errors()
 * returns. The private bus and the fake screen saver are set up once and shared, so a case that
 * counts the saver's calls clears its lists first.
 */
#include "DesktopInput.h"
#include "FakeInhibitor.h"
#include "NotchWindows.h"
#include "PrivateBus.h"
#include "TestMain.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <csignal>

namespace {

QString program()
{
    return qEnvironmentVariable("KESTRUM_BINARY_DIR") + QStringLiteral("/src/app/kestrum");
}

// The windows on screen that are notches: mapped dock windows.
int notchesOnScreen()
{
    return int(NotchWindows::onScreen().size());
}

quint16 freePort()
{
    QTcpServer server;
    // Port 0 lets the system pick a free one. The server closes on return, which leaves the port
    // for the child to bind. A failed listen gives 0, which the Kestrum constructor treats as no
    // port given.
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

bool listening(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(2000);
}

// Kestrum as the user starts it, in the test's home, display and bus, with a port of its own.
class Kestrum
{
public:
    explicit Kestrum(QProcessEnvironment environment = QProcessEnvironment::systemEnvironment(),
                     quint16 port = 0)
    {
        // Replaces any inherited port, so the child does not contend with another Kestrum unless a
        // case passes both the same number.
        environment.insert(QStringLiteral("KESTRUM_LISTENER_PORT"),
                           QString::number(port ? port : freePort()));
        m_process.setProcessEnvironment(environment);
        m_process.setProgram(program());
        // Keeps standard output out of m_err, so a case can compare the whole error text.
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
    }
    ~Kestrum()
    {
        // A failed QVERIFY leaves the test function at once, so this is what ends a child still
        // running. The wait lets it go before the next case starts.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // True means only that the process runs. Call started() before relying on its window, port or
    // shortcut.
    bool start()
    {
        m_process.start();
        return m_process.waitForStarted(5000);
    }
    // Until it says it started (true) or ends (false).
    bool started()
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 15000) {
            // Text is added to what came before, so a message split over two reads is still found.
            m_err += m_process.readAllStandardError();
            if (m_err.contains("Kestrum started"))
                return true;
            if (m_process.state() == QProcess::NotRunning)
                return false;
            // Short waits bring the loop back to read standard error, notice an exit and check the
            // deadline.
            m_process.waitForReadyRead(100);
            QCoreApplication::processEvents();
        }
        return false;
    }
    bool finished(int timeoutMs = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        while (m_process.state() != QProcess::NotRunning && timer.elapsed() < timeoutMs) {
            m_process.waitForFinished(50);
            QCoreApplication::processEvents();
        }
        // One more read after the loop, for what the child wrote just before it ended.
        m_err += m_process.readAllStandardError();
        return m_process.state() == QProcess::NotRunning;
    }
    // Needs a running child: Qt gives process id 0 for one that is not running, and kill() with 0
    // addresses the test's own process group.
    void signal(int number) { ::kill(pid_t(m_process.processId()), number); }
    qint64 pid() const { return m_process.processId(); }
    int exitCode() const
    {
        // A child ended by a signal it did not handle gives -1, so expecting 0 after SIGTERM
        // proves that it quit in an orderly way.
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    QString errors() const { return QString::fromUtf8(m_err); }

private:
    QProcess m_process;
    QByteArray m_err;
};

bool key(const QString& keys)
{
    return DesktopInput::keys({keys});
}

} // namespace

class KestrumTest : public QObject
{
    Q_OBJECT

private:
    PrivateBus m_bus;
    // Made only once the bus has an address, and dropped in cleanupTestCase() while the bus still
    // exists.
    std::unique_ptr<FakeInhibitor> m_saver;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_bus.start());
        m_saver =
            std::make_unique<FakeInhibitor>(FakeInhibitor::Kind::screenSaver, FakeInhibitor::Mode::grants);
        QVERIFY(m_saver->start(m_bus.address()));
    }
    void cleanupTestCase() { m_saver.reset(); }

    void aSecondStartSaysWhyAndQuits()
    {
        const quint16 port = freePort();
        Kestrum first(QProcessEnvironment::systemEnvironment(), port);
        QVERIFY(first.start());
        QVERIFY2(first.started(), qPrintable(first.errors()));
        QTRY_COMPARE(notchesOnScreen(), 1);
        QVERIFY(listening(port));

        // The same port on purpose: the missing listener message below then shows that the second
        // one quit over the running process, not over the port.
        Kestrum second(QProcessEnvironment::systemEnvironment(), port);
        QVERIFY(second.start());
        QVERIFY(second.finished());
        QCOMPARE(second.exitCode(), 1);
        QVERIFY2(second.errors().contains(
                     QStringLiteral("Kestrum is already running (process %1), so this one quits.")
                         .arg(first.pid())),
                 qPrintable(second.errors()));
        QVERIFY(!second.errors().contains(QStringLiteral("Kestrum started")));
        QVERIFY(!second.errors().contains(QStringLiteral("listener failed to start")));
        // A window mapped late would be missed by an immediate count, and a retrying check would
        // pass too early.
        QTest::qWait(200);
        QCOMPARE(notchesOnScreen(), 1);
        QVERIFY(listening(port)); // still the first one's

        // Once the first is gone without a word (killed), the lock it left behind is taken over.
        first.signal(SIGKILL);
        QVERIFY(first.finished());
        // The count must reach 0 first, or the 1 expected below could still be the first one's
        // window.
        QTRY_COMPARE(notchesOnScreen(), 0);
        Kestrum third;
        QVERIFY(third.start());
        QVERIFY2(third.started(), qPrintable(third.errors()));
        QTRY_COMPARE(notchesOnScreen(), 1);
        third.signal(SIGTERM);
        QVERIFY(third.finished());
    }

    void quittingOnASignalReleasesKeepAwake_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void quittingOnASignalReleasesKeepAwake()
    {
        QFETCH(int, signal);
        FakeInhibitor& saver = *m_saver;
        // The saver outlives each row: without this, the SIGINT row would count the SIGTERM row's
        // inhibit too and see 2 instead of 1.
        saver.inhibits.clear();
        saver.releases.clear();
        Kestrum kestrum;
        QVERIFY(kestrum.start());
        QVERIFY2(kestrum.started(), qPrintable(kestrum.errors()));

        QVERIFY(key(QStringLiteral("ctrl+alt+k")));
        QTRY_COMPARE(saver.inhibits.size(), 1);
        // Let the grant reach Kestrum: a quit before it arrives leaves the release to the bus,
        // which drops a departed client's inhibitions.
        QTest::qWait(300);
        kestrum.signal(signal);
        QVERIFY(kestrum.finished());
        QCOMPARE(kestrum.exitCode(), 0);
        QTRY_COMPARE(saver.releases.size(), 1);
    }

    void withoutADisplayItSaysSo()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        // Without this, an inherited platform choice could let Qt start with no display.
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        Kestrum kestrum(environment);
        QVERIFY(kestrum.start());
        QVERIFY(kestrum.finished());
        QCOMPARE(kestrum.exitCode(), 1);
        // Compares everything written to standard error, final newline included, so one extra
        // warning fails the case.
        QCOMPARE(kestrum.errors(), QStringLiteral("Kestrum needs an X11 display: DISPLAY is not set "
                                                  "(under Wayland it runs through XWayland).\n"));
    }
};

KESTRUM_TEST_MAIN_X11(KestrumTest)
#include "tst_kestrum.moc"
