/*
 * Checks the label that shortAgo gives for an age, at the edges where the unit changes and for
 * moments ahead of now, with a fixed current time so that the machine's clock plays no part.
 */
#include "TestMain.h"
#include "core/ShortAgo.h"

class ShortAgoTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void boundaries_data()
    {
        QTest::addColumn<qint64>("msAgo");
        QTest::addColumn<QString>("text");
        QTest::newRow("59.9 s") << qint64(59900) << "now";
        QTest::newRow("60 s") << qint64(60000) << "1m";
        QTest::newRow("3599 s") << qint64(3599000) << "59m";
        // Ages are cut, not rounded: 59 minutes and 59.9 seconds stays 59m.
        QTest::newRow("3599.9 s") << qint64(3599900) << "59m";
        QTest::newRow("3600 s") << qint64(3600000) << "1h";
        QTest::newRow("86399 s") << qint64(86399000) << "23h";
        QTest::newRow("86400 s") << qint64(86400000) << "1d";
        QTest::newRow("ten days") << qint64(864000000) << "10d";
        QTest::newRow("5 minutes ahead") << qint64(-300000) << "now";
        QTest::newRow("0.5 s ahead") << qint64(-500) << "now";
    }

    void boundaries()
    {
        QFETCH(qint64, msAgo);
        QFETCH(QString, text);
        const QDateTime now(QDate(2026, 12, 31), QTime(12, 0), Qt::UTC);
        // Subtracting a negative msAgo gives a moment after now.
        QCOMPARE(shortAgo(now.addMSecs(-msAgo), now), text);
    }
};

KESTRUM_TEST_MAIN(ShortAgoTest)
#include "tst_shortago.moc"
