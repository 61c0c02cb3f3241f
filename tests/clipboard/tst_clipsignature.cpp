/*
 * Holds the clip signature to one standard, what Clip::matches finds: the signature may let
 * through a clip the search then rejects, but may not rule out one it keeps. The helper lost()
 * puts that question for one clip and one query, and the table of named cases, the sweep over code
 * points and the random rounds all go through it. A signature that let everything through would
 * pass all of those, so other tests check that queries which cannot match are ruled out. The
 * random rounds start from a fixed seed, so that a failure comes back on the next run.
 */
#include "TestMain.h"
#include "clipboard/Clip.h"
#include "clipboard/ClipSignature.h"

#include <algorithm>
#include <random>

namespace {

// An empty name is not assigned, so the clip keeps whatever name a fresh Clip has.
Clip clipOf(const QString& text, const QString& name = QString(), Clip::Content content = Clip::Content::text)
{
    Clip clip;
    clip.content = content;
    clip.text = text;
    if (!name.isEmpty())
        clip.name = name;
    return clip;
}

// The one thing the signature must never do: rule out a clip that the search keeps. Nor may
// the clip's runs lack one of the query's, by which the index of runs finds it.
bool lost(const Clip& clip, const QString& query)
{
    // The search is the judge: a clip it rejects cannot be lost, so a signature that lets such a
    // clip through is no failure here.
    if (!clip.matches(query))
        return false;
    QList<quint32> runs;
    const ClipSignature::Query wanted = ClipSignature::ofQuery(query);
    // The call to of() also fills the runs that the last step looks into, so it has to come first.
    if (!ClipSignature::of(clip, &runs).mayHold(wanted))
        return true;
    // Runs count only when the query narrows, since the index gives no walk for the others. A
    // query too short to have a run has an empty list, for which any_of is false, so it is not
    // lost either.
    return wanted.narrows() && std::any_of(wanted.runs().cbegin(), wanted.runs().cend(),
                                           [&runs](quint32 run) { return !runs.contains(run); });
}

// Gives two UTF-16 units for a code point above 0xFFFF, so the length of the result is not always
// 1.
QString character(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

} // namespace

// Test data columns keep their values as Qt metatypes, which is how a Clip::Content gets from the
// rows to QFETCH. The macro specialises a Qt template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Clip::Content)

class ClipSignatureTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A row marked false still tests something, because the prefixes of its query are tried too:
    // "text tax" is not found in the clip, but its prefix "text" is, and must not be lost.
    void neverLosesAMatch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Clip::Content>("content");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("matches"); // as Clip::matches has it

        const auto text = Clip::Content::text;
        QTest::newRow("capitals") << "Meeting at noon"
                                  << "" << text << "MEETING AT" << true;
        QTest::newRow("mixed case") << "invoice 2024"
                                    << "" << text << "vOiCe 20" << true;
        QTest::newRow("accent, both cases")
            << QStringLiteral("Café crème") << "" << text << QStringLiteral("CAFÉ CRÈ") << true;
        QTest::newRow("umlaut") << QStringLiteral("Grüße aus Köln") << "" << text << QStringLiteral("GRÜ")
                                << true;
        // U+1E9E folds to the single letter ß, so the query is found. Folding here is one
        // character to one: the row further down that asks for "GRÜSSE" expects no match with
        // "Grüße".
        QTest::newRow("capital sharp s")
            << QStringLiteral("Straße") << "" << text << QStringLiteral("STRA\u1E9EE") << true;
        // Nothing is normalised before comparing: é as one character and e followed by U+0301 look
        // alike but stay different.
        QTest::newRow("a combining accent is not the precomposed letter")
            << QStringLiteral("café") << "" << text << QStringLiteral("cafe\u0301") << false;
        // Σ, σ and the final ς all fold to σ. The next two rows are of the same kind: the Kelvin
        // sign folds to k and the long s to s, so characters far apart in Unicode have to end up
        // in the same runs.
        QTest::newRow("final sigma") << QStringLiteral("λόγος") << "" << text << QStringLiteral("ΛΌΓΟΣ")
                                     << true;
        QTest::newRow("kelvin sign") << QStringLiteral("5 \u212A") << "" << text << "5 k" << true;
        QTest::newRow("long s") << QStringLiteral("\u017Fun") << "" << text << "SUN" << true;
        // U+0130 has no one-to-one folding in Unicode, so the query repeats the letter as it is
        // and only the letters after it change case.
        QTest::newRow("capital i with dot")
            << QStringLiteral("\u0130stanbul") << "" << text << QStringLiteral("\u0130STAN") << true;
        // Each of these letters is a surrogate pair, and upper and lower case differ in the second
        // half only (DC00 against DC28). Folding each UTF-16 unit by itself would miss the match.
        // Typing the query unit by unit also leaves half a pair at the end of some prefixes.
        QTest::newRow("a supplementary letter") << QStringLiteral("\U00010400\U00010401") << "" << text
                                                << QStringLiteral("\U00010428\U00010429") << true;
        QTest::newRow("emoji") << QStringLiteral("ok 👍🏽 thanks") << "" << text
                               << QStringLiteral("👍🏽 T") << true;
        QTest::newRow("by the name") << "a long text"
                                     << "Tax ID" << text << "tax i" << true;
        // Text and name are searched one at a time. Joined with a space they would read "a long
        // text Tax ID" and the query would be found.
        QTest::newRow("not across text and name") << "a long text"
                                                  << "Tax ID" << text << "text tax" << false;
        QTest::newRow("an image's size") << QStringLiteral("Image 320 \u00D7 200") << ""
                                         << Clip::Content::image << QStringLiteral("0 \u00D7 2") << true;
        QTest::newRow("file names") << "2 files: a.txt, Report.pdf"
                                    << "" << Clip::Content::files << "REPORT.PDF" << true;
        // One letter makes no run, yet the signature can still rule a clip out by it, as the "z"
        // row of narrowsWhatCannotMatch shows, so short queries need this check as well.
        QTest::newRow("one letter") << "budget"
                                    << "" << text << "G" << true;
        QTest::newRow("one accented letter")
            << QStringLiteral("déjà vu") << "" << text << QStringLiteral("À") << true;
        QTest::newRow("a space") << "two words"
                                 << "" << text << " " << true;
        QTest::newRow("two spaces") << "two  spaces"
                                    << "" << text << "o  s" << true;
        QTest::newRow("one space is not two") << "two  spaces"
                                              << "" << text << "o s" << false;
        QTest::newRow("tab and line break") << "a\tb\nc"
                                            << "" << text << "B\nC" << true;
        // The match starts after 600 other characters: a signature taken from the start of the
        // text alone would lose it.
        QTest::newRow("a long text") << QString(600, u'x') + QStringLiteral("NeedleHere") << "" << text
                                     << "needlehere" << true;
        QTest::newRow("a long text, accents at its end")
            << QStringLiteral("word ").repeated(4000) + QStringLiteral("Grüße, λόγος") << "" << text
            << QStringLiteral("GRÜSSE") << false;
        QTest::newRow("a long text, folded at its end")
            << QStringLiteral("word ").repeated(4000) + QStringLiteral("Grüße, λόγος") << "" << text
            << QStringLiteral("grÜẞe, ΛΌΓΟΣ") << true;
        // Here the length is in the name, 304 characters beside a text of five, and the query
        // covers the last n and the word after it.
        QTest::newRow("a long name") << "short" << QString(300, u'n') + QStringLiteral("Tail") << text
                                     << "NTAIL" << true;
        QTest::newRow("half a surrogate pair")
            << QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y") << "" << text
            << QString(QChar(0xD800)) + QStringLiteral("Y") << true;
        QTest::newRow("a colour") << "#FFaa00"
                                  << "" << text << "ffAA0" << true;
        QTest::newRow("nothing") << ""
                                 << "" << text << "a" << false;
    }

    void neverLosesAMatch()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(Clip::Content, content);
        QFETCH(QString, query);
        QFETCH(bool, matches);
        const Clip clip = clipOf(text, name, content);
        // Settles what the search itself says before lost() relies on it. Without this, a search
        // that stopped finding the text would make the checks below pass for nothing.
        QCOMPARE(clip.matches(query), matches);
        QVERIFY(!lost(clip, query));
        // Nor does it for any piece of the query: typing it letter by letter.
        for (qsizetype n = 1; n <= query.size(); ++n)
            QVERIFY2(!lost(clip, query.left(n)), qPrintable(query.left(n)));
    }

    // Each character beside itself in the other case, folded, and beside the characters around
    // it: the signature folds as the search does, for every character there is.
    void everyCharacterFoldsAsTheSearchFolds()
    {
        const auto check = [](char32_t c) {
            const QString one = character(c);
            const Clip clip = clipOf(QStringLiteral("<") + one + QStringLiteral(">"));
            // The string and the character conversions can differ: QString::toUpper turns ß into
            // "SS", while QChar::toUpper keeps it one character. Forms the search does not find
            // pass through lost() at once. The last two queries join the character to a neighbour,
            // which brings in runs that reach across both.
            for (const QString& query :
                 {one, one.toUpper(), one.toLower(), character(QChar::toCaseFolded(c)),
                  character(QChar::toUpper(c)), character(QChar::toLower(c)),
                  QStringLiteral("<") + one.toUpper(), one.toLower() + QStringLiteral(">")}) {
                if (lost(clip, query))
                    return false;
            }
            return true;
        };
        // Surrogates are not characters by themselves; a table row covers half a pair. Code points
        // 0x20000 to 0xDFFFF have no case to fold, and leaving them out saves 786,432 rounds.
        for (char32_t c = 0; c < 0x110000; ++c) {
            if (QChar::isSurrogate(c) || (c > 0x1FFFF && c < 0xE0000))
                continue;
            QVERIFY2(check(c), qPrintable(QString::number(uint(c), 16)));
        }
    }

    // Texts and queries drawn from characters that fold in unusual ways: every query the search
    // finds in a text gets past the signature.
    void drawnTextsAndQueries_data()
    {
        QTest::addColumn<int>("shortest");
        QTest::addColumn<int>("longest");
        QTest::addColumn<int>("rounds");
        QTest::newRow("short texts") << 0 << 24 << 3000;
        // The lengths count entries of the alphabet, not UTF-16 units. An entry has one to four
        // units, so 257 draws always exceed 256 units, while the 24 draws of the short row come to
        // 96 at most.
        QTest::newRow("long texts, with tables of their own") << 257 << 3000 << 200;
    }

    void drawnTextsAndQueries()
    {
        QFETCH(int, shortest);
        QFETCH(int, longest);
        QFETCH(int, rounds);
        // Characters that fold together stand side by side here, and the set is small so that
        // random queries often hit. The lone halves D800 and DC00 can also land next to each other
        // in a drawn text and form a valid pair.
        const QList<QString> alphabet{"a",
                                      "A",
                                      "b",
                                      "B",
                                      "s",
                                      "S",
                                      QStringLiteral("\u017F"),
                                      QStringLiteral("ß"),
                                      QStringLiteral("\u1E9E"),
                                      QStringLiteral("σ"),
                                      QStringLiteral("ς"),
                                      QStringLiteral("Σ"),
                                      QStringLiteral("i"),
                                      QStringLiteral("I"),
                                      QStringLiteral("\u0130"),
                                      QStringLiteral("\u0131"),
                                      "k",
                                      "K",
                                      QStringLiteral("\u212A"),
                                      " ",
                                      "  ",
                                      "\t",
                                      "\n",
                                      QStringLiteral("é"),
                                      QStringLiteral("É"),
                                      QStringLiteral("e\u0301"),
                                      QStringLiteral("😀"),
                                      QStringLiteral("👍🏽"),
                                      QString(QChar(0xD800)),
                                      QString(QChar(0xDC00)),
                                      QStringLiteral("\uFFFD"),
                                      QStringLiteral("\u00D7"),
                                      "0",
                                      "9",
                                      QStringLiteral("\U00010400"),
                                      QStringLiteral("\U00010428"),
                                      "#",
                                      "."};
        std::mt19937 random(19);
        const auto draw = [&](int length) {
            QString text;
            for (int i = 0; i < length; ++i)
                text += alphabet.at(int(random() % alphabet.size()));
            return text;
        };
        // A miss is a query the signature lets through and the search does not find: it costs a
        // needless reading of the text but loses nothing.
        int matched = 0;
        int ruledOut = 0;
        int missed = 0;
        for (int round = 0; round < rounds; ++round) {
            const Clip clip = clipOf(draw(shortest + int(random() % (longest - shortest + 1))),
                                     random() % 4 == 0 ? draw(1 + int(random() % 6)) : QString());
            for (int q = 0; q < 12; ++q) {
                QString query;
                // Even turns cut the query out of the text, so that matches are frequent; odd
                // turns draw it freely, which mostly gives queries to rule out. An empty text has
                // no position to cut from, and the remainder by its size would divide by zero, so
                // it takes the free draw.
                if (q % 2 == 0 && !clip.text.isEmpty()) {
                    // A piece of the text, its letters in either case.
                    const qsizetype from = qsizetype(random() % clip.text.size());
                    // The cut counts UTF-16 units and may start or end inside a surrogate pair.
                    // Near the end of the text the piece is shorter than asked for.
                    const QString piece = clip.text.mid(from, 1 + qsizetype(random() % 6));
                    for (const QChar c : piece)
                        query += random() % 2 ? c.toUpper() : c.toLower();
                } else {
                    query = draw(1 + int(random() % 4));
                }
                QVERIFY2(!lost(clip, query), qPrintable(clip.text + QStringLiteral(" | ") + query));
                if (clip.matches(query))
                    ++matched;
                else if (!ClipSignature::of(clip).mayHold(ClipSignature::ofQuery(query)))
                    ++ruledOut;
                else
                    ++missed;
            }
        }
        // Guards against rounds that prove nothing because nothing matched: 3000 rounds ask 36,000
        // queries, of which more than 1000 must be found.
        QVERIFY(matched > rounds / 3);
        // And it does narrow: most queries a short text does not hold are ruled out without
        // reading it. (Random long texts over so few characters hold nearly every run.)
        if (longest < 256)
            QVERIFY2(ruledOut > missed,
                     qPrintable(QStringLiteral("%1 ruled out, %2 not").arg(ruledOut).arg(missed)));
    }

    // The other direction: none of these queries is in its text, and the signature has to notice.
    // A failure here means wasted reading, not a lost clip.
    void narrowsWhatCannotMatch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::newRow("another word") << "meeting invoice address"
                                      << "recipe";
        QTest::newRow("a letter it lacks") << "meeting invoice address"
                                           << "z";
        // Both hold the same three letters, so only their order can tell them apart.
        QTest::newRow("letters in another order") << "abc"
                                                  << "cba";
        QTest::newRow("a digit") << "Clip 1234"
                                 << "9";
        // Twenty thousand characters of words: every letter and pair is there, but not this word.
        QString words;
        const QStringList some{"password", "report",  "parcel", "station",
                               "address",  "summary", "ticket", "phone"};
        // Since 7 and 8 share no factor, i * 7 % 8 goes through all eight words before repeating:
        // 0, 7, 6, 5 and so on. The text begins "password", line break, "0phone 37ticket
        // 74summary".
        for (int i = 0; words.size() < 20000; ++i)
            words += some.at(i * 7 % some.size()) + QLatin1Char(i % 3 ? ' ' : '\n') +
                     QString::number(i * 37 % 1000);
        // The first half is in "password" and the second in "report"; only the join between them,
        // as in "ssp", occurs nowhere.
        QTest::newRow("a word not in a long text") << words << "passport";
    }

    void narrowsWhatCannotMatch()
    {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QVERIFY(!ClipSignature::of(clipOf(text)).mayHold(ClipSignature::ofQuery(query)));
    }

    // With nothing asked for, nothing can be lacking, even in a clip without any text.
    void anEmptyQueryRulesOutNothing()
    {
        QVERIFY(ClipSignature::of(clipOf(QString())).mayHold(ClipSignature::ofQuery(QString())));
        QVERIFY(ClipSignature::of(clipOf("x")).mayHold(ClipSignature::ofQuery(QString())));
    }
};

KESTRUM_TEST_MAIN(ClipSignatureTest)
#include "tst_clipsignature.moc"
