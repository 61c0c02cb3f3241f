/*
 * Drives AirDrop::send() and the ShareChooser it returns, and takes the fake tool's call log as
 * evidence of what was sent. The tests follow one path: pass URLs to send(), wait for the device
 * list, select a row, then send or cancel. A completed run logs one listing call followed by one
 * share call for each file. The tool runs as a separate process, so rows and log entries appear
 * only while the event loop turns, which is why they are awaited with the QTRY macros. init()
 * clears the log and restores two devices before each test.
 */
#include "FakeKdeConnect.h"
#include "TestMain.h"
#include "platform/KdeConnectShare.h"
#include "shelf/AirDrop.h"
#include "shelf/ShareChooser.h"
#include "ui/PillButton.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>

// Sending shelved files: only files that still exist, only to the device the user picks, and
// nothing at all without a way to send. The real KDE Connect layer runs a tool of ours on PATH
// that logs its calls.
class AirDropTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    KdeConnectShare share;

    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    // Has to stay below dir: members are built in the order they are declared, and this
    // initializer reads dir.path().
    FakeKdeConnect fake{dir.path() + QStringLiteral("/bin")};

    // One device per line, the id up to the first space and the name after it, so "d4e5f6 Work
    // laptop" has the id d4e5f6. A test may call this again to replace the list from init().
    void tool(const QByteArray& devices) { QVERIFY(fake.install(devices)); }
    QList<QByteArray> calls() const { return fake.calls(); }

    QUrl file(const QString& name)
    {
        QFile out(path(name));
        // QVERIFY leaves its function with a bare return, which a function returning QUrl does not
        // allow, hence the lambda. A failed open is recorded, but file() itself carries on.
        [&] { QVERIFY(out.open(QIODevice::WriteOnly)); }();
        out.write("data");
        return QUrl::fromLocalFile(path(name));
    }

    // The log puts each argument in brackets, one entry per call. This is the call that asks for
    // the devices.
    static QByteArray listing() { return "[--list-available][--id-name-only]"; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        fake.putOnPath();
    }

    // Reinstalls the tool each time, since some tests change its device list and the last one
    // removes it.
    void init()
    {
        fake.forgetCalls();
        tool("a1b2c3 Pixel 8\nd4e5f6 Work laptop\n");
    }

    void onlyTheFileStillThereGoesToThePickedDevice()
    {
        const QUrl kept = file(QStringLiteral("kept.png"));
        const QUrl gone = file(QStringLiteral("gone.png"));
        QFile::remove(gone.toLocalFile());
        // The chooser deletes itself once answered: only the guard may be read after that.
        QPointer<ShareChooser> chooser = AirDrop::send({gone, kept}, &share);
        QVERIFY(chooser);
        QCOMPARE(chooser->paths(), QStringList{kept.toLocalFile()});
        QTRY_COMPARE(chooser->deviceList().count(), 2);
        // The second row is picked on purpose: a share call that took the first device would log
        // a1b2c3 instead of d4e5f6.
        chooser->deviceList().item(1)->setSelected(true);
        QVERIFY(chooser->sendButton().isEnabled());
        chooser->send();
        QVERIFY(!chooser->isVisible());
        QTRY_COMPARE(calls().size(), 2);
        QCOMPARE(calls(), (QList<QByteArray>{listing(), "[--share][" + kept.toLocalFile().toUtf8() +
                                                            "][--device][d4e5f6]"}));
        QTRY_VERIFY(!chooser);
    }

    void filesGoInTheirOrder()
    {
        const QUrl a = file(QStringLiteral("a.txt"));
        const QUrl b = file(QStringLiteral("b c.txt"));
        // A plain pointer will do here, because the chooser is not touched again after send().
        ShareChooser* chooser = AirDrop::send({a, b}, &share);
        QTRY_COMPARE(chooser->deviceList().count(), 2);
        chooser->deviceList().item(0)->setSelected(true);
        chooser->send();
        // One listing and two shares make three calls. "b c.txt" has to stay inside a single pair
        // of brackets, so its space must not split the argument.
        QTRY_COMPARE(calls().size(), 3);
        QCOMPARE(calls().mid(1),
                 (QList<QByteArray>{"[--share][" + a.toLocalFile().toUtf8() + "][--device][a1b2c3]",
                                    "[--share][" + b.toLocalFile().toUtf8() + "][--device][a1b2c3]"}));
    }

    void nothingLeftOffersNothing()
    {
        const QUrl one = file(QStringLiteral("one.png"));
        const QUrl two = file(QStringLiteral("two.png"));
        QFile::remove(one.toLocalFile());
        QFile::remove(two.toLocalFile());
        QVERIFY(!AirDrop::send({one, two}, &share));
        QVERIFY(!AirDrop::send({}, &share));
        // There is no event to wait for when nothing should happen, so a stray process gets 100 ms
        // to show up in the log.
        QTest::qWait(100);
        QVERIFY(calls().isEmpty()); // the tool was not even asked for devices
    }

    void cancelSendsNothing()
    {
        QPointer<ShareChooser> chooser = AirDrop::send({file(QStringLiteral("c.png"))}, &share);
        QTRY_COMPARE(chooser->deviceList().count(), 2);
        chooser->deviceList().item(0)->setSelected(true);
        chooser->cancel();
        QVERIFY(!chooser->isVisible());
        QTRY_VERIFY(!chooser);
        QTest::qWait(100);
        // The listing was already made for the open chooser; what must be absent is a share call
        // after it.
        QCOMPARE(calls(), QList<QByteArray>{listing()});
    }

    // The devices come after the user has already closed the chooser and it is gone.
    void theAnswerToAClosedChooserIsDropped()
    {
        QPointer<ShareChooser> chooser = AirDrop::send({file(QStringLiteral("late.png"))}, &share);
        QVERIFY(chooser);
        chooser->cancel();
        QTRY_VERIFY(!chooser);
        // Waiting here lets the late answer arrive within this test, with the chooser already
        // gone, and not during the next one.
        QTRY_VERIFY(share.findChildren<QProcess*>().isEmpty()); // answered, and its process let go
        QCOMPARE(calls(), QList<QByteArray>{listing()});
    }

    void aLoneDeviceIsStillForTheUserToPick()
    {
        tool("a1b2c3 Pixel 8\n");
        ShareChooser* chooser = AirDrop::send({file(QStringLiteral("d.png"))}, &share);
        QTRY_COMPARE(chooser->deviceList().count(), 1);
        // Nothing is preselected even with a single row, so send() has no target and must leave
        // the window open.
        QVERIFY(chooser->deviceList().selectedItems().isEmpty());
        QVERIFY(!chooser->sendButton().isEnabled());
        chooser->send(); // Return without a pick
        QVERIFY(chooser->isVisible());
        QTest::qWait(100);
        QCOMPARE(calls(), QList<QByteArray>{listing()});
        // Closed by hand because withoutTheToolNothingShows() goes through the top-level windows
        // and fails on a visible chooser.
        chooser->cancel();
    }

    void noReachableDeviceSaysSo()
    {
        tool("");
        ShareChooser* chooser = AirDrop::send({file(QStringLiteral("e.png"))}, &share);
        QTRY_VERIFY(chooser->status().text().startsWith(QStringLiteral("No paired device is reachable")));
        // isVisibleTo() asks whether the list itself is hidden inside the chooser, whatever the
        // state of the window.
        QVERIFY(!chooser->deviceList().isVisibleTo(chooser));
        QVERIFY(!chooser->sendButton().isEnabled());
        chooser->cancel();
    }

    void withoutTheToolNothingShows()
    {
        fake.remove();
        QVERIFY(!AirDrop::send({file(QStringLiteral("f.png"))}, &share));
        QVERIFY(!AirDrop::send({file(QStringLiteral("f.png"))}, nullptr));
        // A null result alone would not show that no window was opened and left behind.
        for (QWidget* window : QApplication::topLevelWidgets())
            QVERIFY(!(qobject_cast<ShareChooser*>(window) && window->isVisible()));
    }
};

KESTRUM_TEST_MAIN(AirDropTest)
#include "tst_airdrop.moc"
