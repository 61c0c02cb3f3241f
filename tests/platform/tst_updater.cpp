/*
 * Runs Updater against a loopback HTTP server that serves a prepared feed. checkAgainst() makes
 * one complete check as version 0.9.1 and hands back the result, which feedAnswers() compares row
 * by row. The other tests cover an updater without an address and the automatic check, which sends
 * nothing until the setting is turned on.
 */
#include "LoopbackHttpServer.h"
#include "TestMain.h"
#include "platform/Updater.h"

#include <QSettings>
#include <QSignalSpy>

// Lets the result kind be used as a column of test data and be fetched again with QFETCH.
Q_DECLARE_METATYPE(Updater::Result::Kind)

class UpdaterTest : public QObject
{
    Q_OBJECT

private:
    // Gives back a default Result if the server does not start or no answer comes within ten
    // seconds.
    static Updater::Result checkAgainst(const QByteArray& body, int status = 200)
    {
        LoopbackHttpServer server([body, status](const LoopbackHttpServer::Request&) {
            LoopbackHttpServer::Response response;
            response.status = status;
            response.body = body;
            return response;
        });
        if (!server.start())
            return {};
        Updater updater(QUrl(QString::fromLatin1(server.url("/feed.json"))), QStringLiteral("0.9.1"));
        std::optional<Updater::Result> found;
        updater.check([&found](const Updater::Result& result) { found = result; });
        // Keeps the event loop running while it waits, so the network reply can be handled and the
        // callback can set found.
        if (!QTest::qWaitFor([&found] { return found.has_value(); }, 10000))
            return {};
        return *found;
    }

private Q_SLOTS:
    void feedAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<Updater::Result::Kind>("kind");
        QTest::addColumn<QUrl>("page");
        using Kind = Updater::Result::Kind;
        // Compared part by part, 10 is more than 9, so 0.10.0 is newer than 0.9.1. Compared as
        // text, "0.1" would sort before "0.9" and the update would be missed.
        QTest::newRow("newer, by number not text")
            << QByteArray("{\"version\":\"0.10.0\",\"url\":\"https://kestrum.example/0.10\"}") << 200
            << Kind::newer << QUrl(QStringLiteral("https://kestrum.example/0.10"));
        QTest::newRow("the same") << QByteArray("{\"version\":\"0.9.1\"}") << 200 << Kind::upToDate << QUrl();
        // Shorter than the running version: the first two parts are equal, and the missing third
        // counts for less than the 1 in 0.9.1.
        QTest::newRow("older") << QByteArray("{\"version\":\"0.9\"}") << 200 << Kind::upToDate << QUrl();
        // The update is still reported as newer, but its page comes back empty, so a file address
        // from the feed is never passed on as a page to open.
        QTest::newRow("a page that is not https is not offered")
            << QByteArray("{\"version\":\"1.0\",\"url\":\"file:///etc/passwd\"}") << 200 << Kind::newer
            << QUrl();
        QTest::newRow("not JSON") << QByteArray("<html>") << 200 << Kind::failed << QUrl();
        QTest::newRow("no version") << QByteArray("{\"url\":\"https://x\"}") << 200 << Kind::failed << QUrl();
        QTest::newRow("server error") << QByteArray() << 500 << Kind::failed << QUrl();
    }
    void feedAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(Updater::Result::Kind, kind);
        QFETCH(QUrl, page);
        const Updater::Result result = checkAgainst(body, status);
        QCOMPARE(result.kind, kind);
        QCOMPARE(result.page, page);
        // Only the beginning is fixed, as the cause that follows differs between the failing rows.
        if (kind == Updater::Result::Kind::failed)
            QVERIFY(
                Updater::message(result).startsWith(QStringLiteral("Kestrum couldn't check for updates: ")));
    }

    void withoutAnAddressItSaysSo()
    {
        // The braces matter: with round brackets this line would declare a function that returns
        // an Updater.
        Updater updater{QUrl()};
        std::optional<Updater::Result> found;
        updater.check([&found](const Updater::Result& result) { found = result; });
        QTRY_VERIFY(found);
        QCOMPARE(found->kind, Updater::Result::Kind::noFeed);
    }

    void automaticCheckIsOffUntilTurnedOn()
    {
        int requests = 0;
        LoopbackHttpServer server([&requests](const LoopbackHttpServer::Request&) {
            ++requests;
            LoopbackHttpServer::Response response;
            response.body = "{\"version\":\"0.1\"}";
            return response;
        });
        QVERIFY(server.start());
        Updater updater(QUrl(QString::fromLatin1(server.url("/feed.json"))), QStringLiteral("0.1"));
        QVERIFY(!updater.automaticallyChecks());
        updater.start();
        // Gives a request that should not have been sent time to reach the server.
        QTest::qWait(200);
        QCOMPARE(server.requestCount(), 0);
        updater.setAutomaticallyChecks(true);
        // Read through a separate QSettings object, which shows that the choice is stored and not
        // just held by the updater.
        QCOMPARE(QSettings().value(QStringLiteral("updates.automaticCheck")).toString(),
                 QStringLiteral("true"));
        QSignalSpy finished(&updater, &Updater::finished);
        updater.start();
        QTRY_COMPARE(finished.count(), 1);
        // The count runs from the beginning of the test, so one request also confirms that the
        // first start() sent none.
        QCOMPARE(server.requestCount(), 1);
    }
};

KESTRUM_TEST_MAIN(UpdaterTest)
#include "tst_updater.moc"
