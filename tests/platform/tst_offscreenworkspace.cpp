/*
 * Runs X11Workspace without an X server and checks that its queries come back empty, that
 * activating an application is refused and that no activation signal appears.
 */
#include "ManualClock.h"
#include "TestMain.h"
#include "platform/X11Workspace.h"

#include <QSignalSpy>

using namespace std::chrono_literals;

// The offscreen platform has no X11 connection: the workspace must answer, not crash.
class OffscreenWorkspaceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void knowsNoApplications()
    {
        ManualClock clock;
        X11Workspace workspace(clock);
        QSignalSpy activated(&workspace, &Workspace::activated);
        QCOMPARE(workspace.frontmost(), std::nullopt);
        QCOMPARE(workspace.hostOfProcess(QCoreApplication::applicationPid()), std::nullopt);
        QVERIFY(workspace.running(QStringLiteral("anything")).isEmpty());
        QVERIFY(workspace.runningApps().isEmpty());
        QVERIFY(!workspace.activate(QStringLiteral("anything")));
        // Moves the workspace's clock on without a real wait, so work it had timed for these five
        // seconds would show up in the count below.
        clock.advance(5s);
        QCOMPARE(activated.count(), 0);
    }
};

KESTRUM_TEST_MAIN(OffscreenWorkspaceTest)
#include "tst_offscreenworkspace.moc"
