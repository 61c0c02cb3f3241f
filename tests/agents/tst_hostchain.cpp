/*
 * Checks how a process id, given as text, becomes a list of its ancestors, and how that list is
 * read back into numbers. capture() is tried on live processes, this one and a child shell, and on
 * texts it must hand back unchanged. pids() is also tried alone, on a table of good and malformed
 * texts.
 */
#include "TestMain.h"
#include "agents/HostChain.h"

#include <QProcess>

#include <unistd.h>

class HostChainTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aProcessIdBecomesItsAncestry()
    {
        const QList<qint64> chain = HostChain::pids(HostChain::capture(QString::number(::getpid())));
        QVERIFY(chain.size() >= 2);
        QCOMPARE(chain[0], qint64(::getpid()));
        QCOMPARE(chain[1], qint64(::getppid()));
        // Process 1 is left out of the chain, although following parents ends there.
        QVERIFY(!chain.contains(1));
    }

    // What the listener sees of an event post: a shell that ran the hook and has exited by the
    // time anyone looks. Its ancestry, noted on arrival, still leads back to this process.
    void theChainOutlivesTheShellThatRanTheHook()
    {
        QProcess shell;
        // The shell prints its own id, then blocks in read, so it is still alive when capture()
        // looks it up.
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo $$; read _")});
        QVERIFY(shell.waitForReadyRead(5000));
        const QString pid = QString::fromLatin1(shell.readLine()).trimmed();
        const QString chain = HostChain::capture(pid);
        // End of input ends read and with it the shell, so pids() below works from the text alone.
        shell.closeWriteChannel();
        QVERIFY(shell.waitForFinished(5000));
        const QList<qint64> pids = HostChain::pids(chain);
        QCOMPARE(pids.value(0), pid.toLongLong());
        QCOMPARE(pids.value(1), qint64(::getpid()));
    }

    void otherAppsStayAsTheyAre_data()
    {
        QTest::addColumn<QString>("app");
        QTest::newRow("an application id") << "org.gnome.Terminal";
        QTest::newRow("empty") << "";
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-42";
        QTest::newRow("digits and letters") << "42a";
        QTest::newRow("a process gone long ago") << "999999999";
    }

    void otherAppsStayAsTheyAre()
    {
        QFETCH(QString, app);
        QCOMPARE(HostChain::capture(app), app);
    }

    void chainsParse_data()
    {
        QTest::addColumn<QString>("app");
        QTest::addColumn<QList<qint64>>("pids");
        QTest::newRow("one") << "42" << QList<qint64>{42};
        QTest::newRow("three") << "42 7 3" << QList<qint64>{42, 7, 3};
        // One malformed separator voids the whole text; the 42 before it is not returned.
        QTest::newRow("double space") << "42  7" << QList<qint64>{};
        QTest::newRow("trailing space") << "42 " << QList<qint64>{};
        QTest::newRow("leading zero") << "042" << QList<qint64>{};
        QTest::newRow("too long a number") << "12345678901" << QList<qint64>{};
        QTest::newRow("an id") << "org.kde.konsole" << QList<qint64>{};
    }

    void chainsParse()
    {
        QFETCH(QString, app);
        QFETCH(QList<qint64>, pids);
        QCOMPARE(HostChain::pids(app), pids);
    }
};

KESTRUM_TEST_MAIN(HostChainTest)
#include "tst_hostchain.moc"
