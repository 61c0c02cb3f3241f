/*
 * Runs KdeConnectShare against a scripted tool whose output, exit status and hanging are chosen by
 * the test, then checks the devices reported and the command lines built. The tool's folder goes
 * on PATH once, while init() removes the tool and its log before each test, so none exists until
 * tool() installs it. Device lists arrive through a callback, for which the tests run the event
 * loop.
 */
#include "FakeKdeConnect.h"
#include "ManualClock.h"
#include "TestMain.h"
#include "platform/KdeConnectShare.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace std::chrono_literals;

// Sending files through KDE Connect's command-line tool, with a tool of our own on PATH that
// logs every call, one bracketed argument after another.
class KdeConnectShareTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Must stay below dir: members are initialized in order of declaration, and this one reads
    // dir's path.
    FakeKdeConnect fake{dir.path() + QStringLiteral("/bin")};

    void tool(const QByteArray& devices, int status = 0, bool hang = false)
    {
        QVERIFY(fake.install(devices, status, hang));
    }
    QList<QByteArray> calls() const { return fake.calls(); }

    // Turns the callback into a return value by waiting for it. If no answer comes in time, the
    // test is marked as failed and the list returned is empty.
    QList<ShareDevice> ask(KdeConnectShare& share)
    {
        bool answered = false;
        QList<ShareDevice> devices;
        share.devices([&](const QList<ShareDevice>& found) {
            answered = true;
            devices = found;
        });
        // QTRY_VERIFY leaves by a plain return, which a function returning a list does not allow,
        // so it sits in a lambda without a result.
        [&] { QTRY_VERIFY(answered); }();
        return devices;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        fake.putOnPath();
    }

    void init()
    {
        fake.forgetCalls();
        fake.remove();
    }

    void parsesTheDeviceList_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QStringList>("devices"); // "id=name"
        QTest::newRow("two") << QByteArray("a1b2 Pixel 8\nd4e5 Work laptop\n")
                             << QStringList{"a1b2=Pixel 8", "d4e5=Work laptop"};
        QTest::newRow("none") << QByteArray("") << QStringList{};
        // The empty lines give no device, and the leading space and the carriage return must not
        // end up in the id or the name.
        QTest::newRow("blank lines and carriage returns")
            << QByteArray("\n a1b2 Pixel\r\n\n") << QStringList{"a1b2=Pixel"};
        QTest::newRow("an id alone names itself") << QByteArray("a1b2\n") << QStringList{"a1b2=a1b2"};
        QTest::newRow("no final line break") << QByteArray("a1b2 Tablet") << QStringList{"a1b2=Tablet"};
        QTest::newRow("names in any script")
            << QByteArray("x9 Téléphone de Zoë\n") << QStringList{"x9=Téléphone de Zoë"};
    }

    void parsesTheDeviceList()
    {
        QFETCH(QByteArray, output);
        QFETCH(QStringList, devices);
        QStringList found;
        // The id ends at the first space and the rest is the name: "a1b2 Pixel 8" gives
        // "a1b2=Pixel 8". As strings, the devices can be shown by QCOMPARE when they differ.
        for (const ShareDevice& device : KdeConnectShare::parseDevices(output))
            found.append(device.id + QLatin1Char('=') + device.name);
        QCOMPARE(found, devices);
    }

    void availableOnlyWithTheToolOnPath()
    {
        KdeConnectShare share;
        QVERIFY(!share.available());
        tool("");
        QVERIFY(share.available());
        fake.remove();
        QVERIFY(!share.available()); // asked again each time
    }

    void listsReachableDevices()
    {
        tool("a1b2c3 Pixel 8\nd4e5f6 Work laptop\n");
        KdeConnectShare share;
        const QList<ShareDevice> devices = ask(share);
        // The extra parentheses keep the macro from splitting the list at its commas.
        QCOMPARE(devices, (QList<ShareDevice>{{"a1b2c3", "Pixel 8"}, {"d4e5f6", "Work laptop"}}));
        QCOMPARE(calls(), QList<QByteArray>{"[--list-available][--id-name-only]"});
    }

    void aFailingToolListsNone()
    {
        // Prints a valid device line but exits with 1: the status decides, and the output is
        // dropped.
        tool("a1b2c3 Pixel 8\n", 1);
        KdeConnectShare share;
        QVERIFY(ask(share).isEmpty());
    }

    void withoutTheToolTheAnswerIsNone()
    {
        // init() has removed the tool, so there is nothing to start.
        KdeConnectShare share;
        bool answered = false;
        share.devices([&](const QList<ShareDevice>& devices) {
            answered = true;
            QVERIFY(devices.isEmpty());
        });
        QVERIFY(!answered); // never from inside the call
        QTRY_VERIFY(answered);
    }

    void aHungToolIsGivenUp()
    {
        tool("a1b2c3 Pixel 8\n", 0, true);
        ManualClock clock;
        KdeConnectShare share(clock);
        int answers = 0;
        share.devices([&](const QList<ShareDevice>& devices) {
            ++answers;
            QVERIFY(devices.isEmpty());
        });
        // The tool starts in real time while the timeout runs on the manual clock, so the clock
        // must not move until the call has been logged.
        QTRY_COMPARE(calls().size(), 1); // it is running
        // One millisecond short of the limit. Events are processed next, so that an answer given
        // too early would be counted.
        clock.advance(KdeConnectShare::kListTimeout - 1ms);
        QCoreApplication::processEvents();
        QCOMPARE(answers, 0);
        clock.advance(1ms);
        // No event loop runs in between: the timeout has to answer from within advance().
        QCOMPARE(answers, 1);
        QTest::qWait(200); // the killed tool's end answers nothing more
        QCOMPARE(answers, 1);
    }

    void sendsEachFileAsOneArgumentInOrder()
    {
        tool("");
        KdeConnectShare share;
        const QString spaced = dir.path() + QStringLiteral("/a b é.png");
        // A shell would split this name at the semicolon and run both touch commands. Passed as
        // one argument, it is just an unusual file name.
        const QString shell = dir.path() + QStringLiteral("/x;touch pwned $(touch pwned2).txt");
        share.send({spaced, shell}, QStringLiteral("d4e5f6"));
        // One call for each file, so two files make two entries in the log.
        QTRY_COMPARE(calls().size(), 2);
        QCOMPARE(calls(), (QList<QByteArray>{"[--share][" + spaced.toUtf8() + "][--device][d4e5f6]",
                                             "[--share][" + shell.toUtf8() + "][--device][d4e5f6]"}));
        // Nothing ran the name as a command.
        QVERIFY(!QFile::exists(QStringLiteral("pwned")));
        // Both names are relative, so the check looks in the test's current folder, which a
        // started process inherits by default.
        QVERIFY(!QFile::exists(QStringLiteral("pwned2")));
    }
};

KESTRUM_TEST_MAIN(KdeConnectShareTest)
#include "tst_kdeconnectshare.moc"
