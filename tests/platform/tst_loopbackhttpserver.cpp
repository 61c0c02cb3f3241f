/*
 * Starts LoopbackHttpServer, has curl post a small JSON body to it and checks both directions: the
 * reply that curl prints and the request that the server recorded.
 */
#include "LoopbackHttpServer.h"
#include "TestMain.h"

#include <QProcess>

// The helper other tests lean on: check it against the real curl.
class LoopbackHttpServerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersCurlAndRecordsTheRequest()
    {
        // Echoing the body shows in curl's output that it arrived whole.
        LoopbackHttpServer server([](const LoopbackHttpServer::Request& request) {
            return LoopbackHttpServer::Response{200, "echo:" + request.body, {{"X-Test", "1"}}, 0, 0};
        });
        QVERIFY(server.start());
        QProcess curl;
        curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-H"), QStringLiteral("X-Token: abc"),
                                            QStringLiteral("--data-binary"), QStringLiteral("{\"a\":1}"),
                                            QString::fromLatin1(server.url("/path?x=1"))});
        // This wait does not run the thread's event loop, so the server has to answer without it.
        QVERIFY(curl.waitForFinished(10000));
        QCOMPARE(curl.readAllStandardOutput(), QByteArray("echo:{\"a\":1}"));
        QCOMPARE(server.requestCount(), 1);
        const auto request = server.requests().first();
        // curl was given no method; sending data makes it use POST.
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/path?x=1"));
        // Sent as X-Token, and must be found under the lower-case name.
        QCOMPARE(request.header("x-token"), QByteArray("abc"));
    }
};

KESTRUM_TEST_MAIN(LoopbackHttpServerTest)
#include "tst_loopbackhttpserver.moc"
