/*
 * Runs acceptDrop() over a table of dropped payloads and checks two moments: what it answers at
 * once, and what the shelf holds after the event loop has run. Each row gives the dropped
 * addresses, the text, the shelf before, the expected answer and the shelf after. drops() turns
 * the row's shorthand into URLs under one temporary folder, fills a ShelfStore, hands over a
 * QMimeData and compares. The shelf has to be read both before and after events are processed, or
 * the delay between the answer and the adds would go untested.
 */
#include "ShelfNames.h"
#include "TestMain.h"
#include "shelf/AcceptDrop.h"
#include "shelf/ShelfStore.h"

#include <QDir>
#include <QMimeData>
#include <QTemporaryDir>

// What a drop on the open notch puts on the shelf: local files and folders only, each by an add
// of its own after the drop was answered, so the last one ends up frontmost.
class AcceptDropTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QUrl local(const QString& name) const
    {
        return QUrl::fromLocalFile(dir.path() + QLatin1Char('/') + name);
    }

private Q_SLOTS:
    void drops_data()
    {
        QTest::addColumn<QStringList>("uris"); // "@name" is a file in the test folder
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("after"); // the shelf, front first
        QTest::newRow("nothing") << QStringList{} << "" << QStringList{} << false << QStringList{};
        QTest::newRow("text only") << QStringList{} << "some words" << QStringList{} << false
                                   << QStringList{};
        QTest::newRow("a web address only")
            << QStringList{"https://example.org/a.png"} << "" << QStringList{} << false << QStringList{};
        QTest::newRow("sftp and smb are not local")
            << QStringList{"sftp://host/home/a.txt", "smb://server/share/b.txt"} << "" << QStringList{}
            << false << QStringList{};
        // QUrl::isLocalFile() looks at the scheme alone and is true for this address, so the host
        // has to count as well.
        QTest::newRow("a file of another machine")
            << QStringList{"file://otherhost/tmp/a.txt"} << "" << QStringList{} << false << QStringList{};
        QTest::newRow("a file and text")
            << QStringList{"@a.txt"} << "a.txt" << QStringList{} << true << QStringList{"a.txt"};
        QTest::newRow("localhost is this machine")
            << QStringList{"file://localhost@a.txt"} << "" << QStringList{} << true << QStringList{"a.txt"};
        // Traced from old.txt: a.txt goes in front of it, b.png in front of a.txt, and c.pdf in
        // front of both.
        QTest::newRow("three files: the last frontmost")
            << QStringList{"@a.txt", "@b.png", "@c.pdf"} << "" << QStringList{"old.txt"} << true
            << QStringList{"c.pdf", "b.png", "a.txt", "old.txt"};
        QTest::newRow("a name with spaces and accents")
            << QStringList{"@a b é.txt"} << "" << QStringList{} << true << QStringList{"a b é.txt"};
        QTest::newRow("... also through localhost") << QStringList{"file://localhost@a b é.txt"} << ""
                                                    << QStringList{} << true << QStringList{"a b é.txt"};
        QTest::newRow("a folder") << QStringList{"@Projects"} << "" << QStringList{} << true
                                  << QStringList{"Projects"};
        // The answer is true although the shelf does not change: it tells that a local file was
        // dropped, not that something was added.
        QTest::newRow("one already shelved keeps its place")
            << QStringList{"@b.png"} << "" << QStringList{"a.txt", "b.png"} << true
            << QStringList{"a.txt", "b.png"};
        QTest::newRow("web addresses among files are left out")
            << QStringList{"https://example.org/x", "@a.txt"} << "" << QStringList{} << true
            << QStringList{"a.txt"};
    }

    void drops()
    {
        QFETCH(QStringList, uris);
        QFETCH(QString, text);
        QFETCH(QStringList, before);
        QFETCH(bool, answer);
        QFETCH(QStringList, after);
        // mkpath() also succeeds when the folder exists, so each row can repeat it. The other
        // names are URLs with no file behind them.
        QDir(dir.path()).mkpath(QStringLiteral("Projects"));
        ShelfStore shelf;
        shelf.clear();
        QList<QUrl> existing;
        for (const QString& name : before)
            existing.append(local(name));
        // One add of a whole list keeps its order, so "before" reads front first just like
        // "after".
        shelf.add(existing, false);

        QMimeData data;
        QList<QUrl> urls;
        for (const QString& uri : uris) {
            if (uri.startsWith(QLatin1Char('@')))
                urls.append(local(uri.mid(1)));
            else if (uri.contains(QLatin1Char('@')))
                urls.append(QUrl(uri.section(QLatin1Char('@'), 0, 0) +
                                 local(uri.section(QLatin1Char('@'), 1)).path(QUrl::FullyEncoded)));
            else
                urls.append(QUrl(uri));
        }
        // Each format is set only when the row has something for it, so the first row passes a
        // QMimeData with no format at all.
        if (!urls.isEmpty())
            data.setUrls(urls);
        if (!text.isEmpty())
            data.setText(text);

        QCOMPARE(acceptDrop(data, shelf), answer);
        QCOMPARE(shelf.items().size(), before.size()); // answered first, the files come after
        QCoreApplication::processEvents();
        QCOMPARE(fileNames(shelf.items()), after);
        // The localhost rows arrive with a host, so for them this shows that it was dropped on the
        // way in.
        for (const ShelfItem& item : shelf.items()) {
            QVERIFY(item.url.host().isEmpty()); // stored as plain local files
            QVERIFY(item.url.toLocalFile().startsWith(dir.path()));
        }
    }
};

KESTRUM_TEST_MAIN(AcceptDropTest)
#include "tst_acceptdrop.moc"
