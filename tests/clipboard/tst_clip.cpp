/*
 * Pins down the behaviour of a single Clip value and of the Characters helpers, without a store or
 * a window. Table-driven tests cover how a clip's kind is worked out from its text and content,
 * what a search query matches, and how text is counted and cut by visible characters. The JSON
 * tests fix the stored form and check that malformed records throw rather than produce a
 * half-filled clip.
 */
#include "TestMain.h"
#include "clipboard/Characters.h"
#include "clipboard/Clip.h"

// Lets the enum be used as a column type in the test tables.
Q_DECLARE_METATYPE(Clip::Kind)

class ClipTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A colour is exactly six hex digits with an optional number sign and nothing around them. A
    // link needs a lower-case http or https scheme, no white space and a valid address. Whatever
    // fits neither rule is plain text.
    void kind_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Clip::Kind>("kind");
        QTest::newRow("six hex digits, mixed case") << "a1B2c3" << Clip::Kind::color;
        QTest::newRow("with number sign") << "#FFaa00" << Clip::Kind::color;
        QTest::newRow("five digits") << "#FFaa0" << Clip::Kind::text;
        QTest::newRow("seven digits") << "#FFaa001" << Clip::Kind::text;
        QTest::newRow("not hex") << "#FFaa0g" << Clip::Kind::text;
        // A regular expression that ends in $ would accept this row, because $ also matches just
        // before a final line break.
        QTest::newRow("colour then line break") << "#FFaa00\n" << Clip::Kind::text;
        QTest::newRow("https") << "https://example.com/a?b=c" << Clip::Kind::link;
        QTest::newRow("http") << "http://example.com" << Clip::Kind::link;
        QTest::newRow("scheme in capitals") << "HTTPS://example.com" << Clip::Kind::text;
        QTest::newRow("other scheme") << "ftp://example.com" << Clip::Kind::text;
        QTest::newRow("mail") << "mailto:someone@example.com" << Clip::Kind::text;
        QTest::newRow("no scheme") << "example.com" << Clip::Kind::text;
        QTest::newRow("link with a space") << "https://example.com/a b" << Clip::Kind::text;
        QTest::newRow("link with a tab") << "https://example.com/\tb" << Clip::Kind::text;
        QTest::newRow("no-break space") << QStringLiteral("https://example.com/\u00A0") << Clip::Kind::text;
        QTest::newRow("not a valid url") << "https://exa<mple.com" << Clip::Kind::text;
    }

    void kind()
    {
        QFETCH(QString, text);
        QFETCH(Clip::Kind, kind);
        // A fresh clip counts as text content, so the first comparison depends on the text alone.
        Clip clip;
        clip.text = text;
        QCOMPARE(clip.kind(), kind);
        // Image or file content decides the kind by itself, even when the text still looks like a
        // colour or a link.
        clip.content = Clip::Content::image;
        QCOMPARE(clip.kind(), Clip::Kind::image);
        clip.content = Clip::Content::files;
        QCOMPARE(clip.kind(), Clip::Kind::files);
    }

    void matches_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("kept");
        QTest::newRow("empty query") << "anything" << QString() << "" << true;
        // The query is not trimmed: "anything" holds no two spaces in a row, so it does not match,
        // whereas an empty query matches.
        QTest::newRow("spaces are a query") << "anything" << QString() << "  " << false;
        QTest::newRow("text, other case") << "Meeting Notes" << QString() << "meeting" << true;
        QTest::newRow("name only") << "x = 1" << "Snippet" << "snip" << true;
        QTest::newRow("neither") << "x = 1" << "Snippet" << "zz" << false;
        // Case is ignored beyond ASCII too.
        QTest::newRow("non-ASCII case") << QStringLiteral("ÄRGER") << QString() << QStringLiteral("ärger") << true;
        QTest::newRow("image summary") << QStringLiteral("Image 640 \u00D7 480") << QString() << "640" << true;
    }

    void matches()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(QString, query);
        QFETCH(bool, kept);
        Clip clip;
        clip.text = text;
        // An empty column leaves the name unset, which is different from a name that is empty.
        if (!name.isEmpty())
            clip.name = name;
        QCOMPARE(clip.matches(query), kept);
    }

    void fileUrls()
    {
        Clip clip;
        QVERIFY(clip.fileUrls().isEmpty());
        // A space and a number sign are the awkward cases: parsed as an address instead of a path,
        // "#c" would become a fragment and drop out of the file name.
        clip.paths = QStringList{QStringLiteral("/tmp/a b.txt"), QStringLiteral("/tmp/#c")};
        QCOMPARE(clip.fileUrls(), (QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt")),
                                               QUrl::fromLocalFile(QStringLiteral("/tmp/#c"))}));
    }

    void jsonRoundTripAndForm()
    {
        // The fields are given in declaration order. The two left at nullopt must produce no key
        // at all, which the checks on "imageFile" and "digest" confirm.
        Clip clip{QUuid::createUuid(),
                  Clip::Content::files,
                  QStringLiteral("2 files: a, b"),
                  QDateTime(QDate(2001, 1, 1), QTime(0, 1, 40, 500), Qt::UTC),
                  true,
                  std::nullopt,
                  QStringList{QStringLiteral("/a"), QStringLiteral("/b")},
                  std::nullopt,
                  QStringLiteral("Both")};
        const nlohmann::json j = clip;
        // The id is stored in upper case without braces.
        QCOMPARE(QString::fromStdString(j.at("id").get<std::string>()), clip.id.toString(QUuid::WithoutBraces).toUpper());
        // Dates are stored as seconds since the start of 2001 in UTC: 1 minute, 40 seconds and 500
        // milliseconds give 100.5.
        QCOMPARE(j.at("date").get<double>(), 100.5);
        QCOMPARE(j.at("content").get<std::string>(), std::string("files"));
        QVERIFY(!j.contains("imageFile"));
        QVERIFY(!j.contains("digest"));
        QCOMPARE(j.get<Clip>(), clip);

        // Null optional values and unknown keys are read as absent.
        nlohmann::json loose = j;
        // A null name and an unknown key must not disturb the other fields, so the paths are
        // compared as well.
        loose["name"] = nullptr;
        loose["future"] = 7;
        const Clip read = loose.get<Clip>();
        QCOMPARE(read.name, std::nullopt);
        QCOMPARE(read.paths, clip.paths);
    }

    void unreadableJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        // A valid id shared by most rows, so that each of those fails for the reason in its title;
        // the "bad id" row brings its own.
        const QByteArray id = "\"id\":\"0B7C1D2E-3F40-4A5B-8C6D-7E8F90A1B2C3\"";
        QTest::newRow("unknown content") << "{" + id + R"(,"content":"audio","text":"t","date":1,"saved":false})";
        QTest::newRow("missing text") << "{" + id + R"(,"content":"text","date":1,"saved":false})";
        QTest::newRow("saved as text") << "{" + id + R"(,"content":"text","text":"t","date":1,"saved":"no"})";
        QTest::newRow("bad id") << QByteArray(R"({"id":"x","content":"text","text":"t","date":1,"saved":false})");
        QTest::newRow("paths not strings") << "{" + id + R"(,"content":"files","text":"t","date":1,"saved":false,"paths":[1]})";
    }

    void unreadableJson()
    {
        QFETCH(QByteArray, json);
        // The rows are well-formed JSON, so parsing succeeds and the throw comes from the
        // conversion to Clip. A bad id must raise the same exception family as a missing or
        // mistyped field, so one catch covers them.
        QVERIFY_THROWS_EXCEPTION(nlohmann::json::exception, nlohmann::json::parse(json.toStdString()).get<Clip>());
    }

    void characters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("count");
        QTest::addColumn<QString>("firstTwo");
        // What counts is characters as a reader sees them, not UTF-16 units: the accented row has
        // 5 units and counts 3, the skin-tone row has 9 and counts 3, and the family emoji has 8
        // and counts 1.
        QTest::newRow("ASCII") << "abc" << qsizetype(3) << "ab";
        QTest::newRow("combining accents") << QStringLiteral("e\u0301a\u0300o") << qsizetype(3) << QStringLiteral("e\u0301a\u0300");
        QTest::newRow("emoji with skin tone") << QStringLiteral("\U0001F44D\U0001F3FD\U0001F44D\U0001F3FDx") << qsizetype(3)
                                              << QStringLiteral("\U0001F44D\U0001F3FD\U0001F44D\U0001F3FD");
        QTest::newRow("family emoji") << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467") << qsizetype(1)
                                      << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
        QTest::newRow("empty") << "" << qsizetype(0) << "";
    }

    void characters()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, count);
        QFETCH(QString, firstTwo);
        // The limit of 100 lies above each row's length, so the count is exact here.
        QCOMPARE(Characters::count(text, 100), count);
        // A text shorter than two characters comes back whole, and a cut never splits an accent or
        // a skin tone from its base.
        QCOMPARE(Characters::left(text, 2), firstTwo);
        // The result 11 means "more than 10": counting ends at limit + 1 instead of going through
        // all 50.
        QCOMPARE(Characters::count(QString(50, QLatin1Char('x')), 10), qsizetype(11)); // stops past the limit
    }
};

KESTRUM_TEST_MAIN(ClipTest)
#include "tst_clip.moc"
