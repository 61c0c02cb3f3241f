#include "TestMain.h"
#include "agents/ClaudeDesktop.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QUrlQuery>

namespace {

const QByteArray kId = "3f2c1b9e-5d7a-4c1e-9b0f-2a6d8e4c7b15";

// The sessionId value never equals a file name used below, so a link that shows the file's name
// cannot have come from this field. Padding goes between the two members and moves the id further
// into the file.
QByteArray record(const QByteArray& id, int padding = 0)
{
    return "{\"sessionId\":\"local_x\"," + QByteArray(padding, ' ') + "\"cliSessionId\":\"" + id +
           "\",\"title\":\"t\"}";
}

// The desktop app's records, written where it keeps them.
void put(const QString& relative, const QByteArray& bytes)
{
    // A failed check in here returns from put() alone; the calling test goes on. The file is
    // flushed and closed when the local QFile goes, before link() reads it.
    const QString path = ClaudeDesktop::sessionsFolder() + QLatin1Char('/') + relative;
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

using Files = QList<std::pair<QString, QByteArray>>;

} // namespace

class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // QDesktopServices finds this by its name as text, so it has to stay a slot called open that
    // takes a QUrl.
    void open(const QUrl& url) { opened.append(url); }
};

class ClaudeDesktopTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QDir(ClaudeDesktop::sessionsFolder()).removeRecursively(); }

    void folderIsUnderTheConfigHome()
    {
        QCOMPARE(ClaudeDesktop::sessionsFolder(),
                 QDir::homePath() + QStringLiteral("/.config/Claude/claude-code-sessions"));
    }

    void link_data()
    {
        QTest::addColumn<Files>("files");
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("expected"); // empty: no link
        const QString id = QString::fromLatin1(kId);
        QTest::newRow("two levels down") << Files{{"acc/org/local_abc.json", record(kId)}} << id
                                         << "claude://code/continue?session=local_abc";
        QTest::newRow("dots in the name keep all but the extension")
            << Files{{"a/b/local_v2.1.json", record(kId)}} << id
            << "claude://code/continue?session=local_v2.1";
        QTest::newRow("hidden folders are searched")
            << Files{{".a/.b/local_h.json", record(kId)}} << id << "claude://code/continue?session=local_h";
        // Without padding the quote that closes the id is at index 75, so the padding is 512 - 75
        // - 1 = 436 and the quote lands at index 511, the last of the 512 bytes.
        QTest::newRow("match ends within 512 bytes")
            << Files{{"a/b/local_edge.json", record(kId, 512 - record(kId).indexOf("\",\"title") - 1)}} << id
            << "claude://code/continue?session=local_edge";
        // With 480 spaces the key starts at index 503 and the id at 519, so the match is cut off.
        QTest::newRow("match past 512 bytes") << Files{{"a/b/local_far.json", record(kId, 480)}} << id << "";
        // The record is valid JSON with the right id, yet it is not found: the match is on the
        // exact bytes, with no space after the colon.
        QTest::newRow("space after the colon")
            << Files{{"a/b/local_sp.json", "{\"cliSessionId\": \"" + kId + "\"}"}} << id << "";
        QTest::newRow("another session's record") << Files{{"a/b/local_o.json", record("other")}} << id << "";
        QTest::newRow("a longer id that begins with ours")
            << Files{{"a/b/local_o.json", record(kId + "-2")}} << id << "";
        QTest::newRow("name without local_") << Files{{"a/b/session_abc.json", record(kId)}} << id << "";
        QTest::newRow("extension in capitals") << Files{{"a/b/local_abc.JSON", record(kId)}} << id << "";
        QTest::newRow("backup copy") << Files{{"a/b/local_abc.json.bak", record(kId)}} << id << "";
        QTest::newRow("directly in the folder") << Files{{"local_abc.json", record(kId)}} << id << "";
        QTest::newRow("one level down") << Files{{"a/local_abc.json", record(kId)}} << id << "";
        QTest::newRow("three levels down") << Files{{"a/b/c/local_abc.json", record(kId)}} << id << "";
        // This record does hold an empty cliSessionId, so a plain byte search would find it; an
        // empty id must give no link all the same.
        QTest::newRow("empty id") << Files{{"a/b/local_e.json", record("")}} << ""
                                  << "";
        // Put between the quotes of the search text, this id would match the record's bytes across
        // two members, so an id with a quote must give no link.
        QTest::newRow("id with a quote")
            << Files{{"a/b/local_q.json", "{\"cliSessionId\":\"x\",\"y\":\"z\"}"}} << "x\",\"y\":\"z"
            << "";
        // The record's name is escaped into one query value: it cannot add items or cut the link.
        QTest::newRow("name with link syntax")
            << Files{{"a/b/local_a&session=evil#x y.json", record(kId)}} << id
            << "claude://code/continue?session=local_a%26session%3Devil%23x%20y";
    }

    void link()
    {
        // The alias is needed here: the comma inside the pair's template arguments would split the
        // macro's arguments.
        QFETCH(Files, files);
        QFETCH(QString, session);
        QFETCH(QString, expected);
        for (const auto& [path, bytes] : files)
            put(path, bytes);
        const std::optional<QUrl> url = ClaudeDesktop::link(session);
        QCOMPARE(url ? QString::fromLatin1(url->toEncoded()) : QString(), expected);
        // An unescaped & in a file name would show up as a second query item.
        if (url)
            QCOMPARE(QUrlQuery(*url).queryItems().size(), 1);
    }

    void firstInListingOrderWins()
    {
        put(QStringLiteral("a/b/local_one.json"), record(kId));
        put(QStringLiteral("a/b/local_two.json"), record(kId));
        // The expected winner is read from the directory itself, since an unsorted listing may
        // return either name first.
        const QStringList order = QDir(ClaudeDesktop::sessionsFolder() + QStringLiteral("/a/b"))
                                      .entryList(QDir::Files, QDir::Unsorted);
        const std::optional<QUrl> url = ClaudeDesktop::link(QString::fromLatin1(kId));
        QVERIFY(url);
        QCOMPARE(QUrlQuery(*url).queryItemValue(QStringLiteral("session")) + QStringLiteral(".json"),
                 order.first());
    }

    void unreadableEntriesAreSkipped()
    {
        // A folder where a record would be, and a plain file where a folder would be.
        QVERIFY(QDir().mkpath(ClaudeDesktop::sessionsFolder() + QStringLiteral("/a/b/local_dir.json")));
        put(QStringLiteral("plain"), "x");
        put(QStringLiteral("a/b/local_ok.json"), record(kId));
        QCOMPARE(ClaudeDesktop::link(QString::fromLatin1(kId)),
                 std::optional<QUrl>(QUrl(QStringLiteral("claude://code/continue?session=local_ok"))));
    }

    void openGoesThroughTheDesktopsHandler()
    {
        UrlCatcher catcher;
        // While this is registered, openUrl() calls the catcher for claude: links instead of
        // starting a program.
        QDesktopServices::setUrlHandler(QStringLiteral("claude"), &catcher, "open");
        // init() left no records, so open() must report failure and hand over no URL.
        QVERIFY(!ClaudeDesktop::open(QString::fromLatin1(kId)));
        QVERIFY(catcher.opened.isEmpty());

        put(QStringLiteral("a/b/local_abc.json"), record(kId));
        QVERIFY(ClaudeDesktop::open(QString::fromLatin1(kId)));
        QCOMPARE(catcher.opened,
                 QList<QUrl>{QUrl(QStringLiteral("claude://code/continue?session=local_abc"))});
        QDesktopServices::unsetUrlHandler(QStringLiteral("claude"));
    }
};

KESTRUM_TEST_MAIN(ClaudeDesktopTest)
#include "tst_claudedesktop.moc"
