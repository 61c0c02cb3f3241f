/*
 * Checks which stored hook tokens are kept, which are replaced by a new one, and that the settings
 * file holding them stays readable by its owner alone. The tests write the setting directly, call
 * ClaudeHooks, and read the value or the file's mode back. init() clears the settings first, so
 * each test and row starts without a token.
 */
#include "TestFiles.h"
#include "TestMain.h"
#include "agents/ClaudeHooks.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>

#include <sys/stat.h>

using TestFiles::mode;

namespace {

const QString kKey = QStringLiteral("claude.hookToken");

// Tells a newly made token from a kept one: 64 capital hex digits. A stored token may be looser,
// such as the mixed-case one of 32 digits below.
bool isFresh(const QString& token)
{
    static const QRegularExpression form(QStringLiteral("^[0-9A-F]{64}$"));
    return form.match(token).hasMatch();
}

} // namespace

class ClaudeHooksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QSettings().clear();
        QSettings().sync();
    }

    void storedTokens_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("kept");
        QTest::newRow("ours") << ClaudeHooks::generate() << true;
        QTest::newRow("32 digits") << QStringLiteral("0123456789abcdef0123456789ABCDEF") << true;
        QTest::newRow("31 digits") << QStringLiteral("0123456789abcdef0123456789ABCDE") << false;
        // At 47 characters this is long enough, so it must fail for what it contains.
        QTest::newRow("shell code") << QStringLiteral("'; touch /tmp/owned; echo '0123456789ABCDEF0123")
                                    << false;
        // The first 32 characters would pass alone; the whole value has to match, not just its
        // start.
        QTest::newRow("header break")
            << QStringLiteral("0123456789ABCDEF0123456789ABCDEF\r\nOrigin: x") << false;
        QTest::newRow("not hex") << QStringLiteral("ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void storedTokens()
    {
        QFETCH(QString, stored);
        QFETCH(bool, kept);
        QSettings().setValue(kKey, stored);
        const QString token = ClaudeHooks::loadOrCreate();
        if (kept) {
            QCOMPARE(token, stored);
        } else {
            QVERIFY2(isFresh(token), qPrintable(token));
            // The replacement must also be saved, or the next start would make yet another token.
            QCOMPARE(QSettings().value(kKey).toString(), token);
        }
    }

    void aMissingTokenIsMadeAndStoredOnce()
    {
        const QString first = ClaudeHooks::loadOrCreate();
        QVERIFY(isFresh(first));
        QCOMPARE(ClaudeHooks::loadOrCreate(), first);
        QVERIFY(ClaudeHooks::generate() != first);

        // The process-wide token stays what it was first, whatever the settings say later.
        const QString token = ClaudeHooks::token();
        QSettings().remove(kKey);
        QCOMPARE(ClaudeHooks::token(), token);
    }

    void theSettingsFileIsOwnerOnly()
    {
        const QString file = QSettings().fileName();
        QFile::remove(file);
        ClaudeHooks::loadOrCreate();
        QCOMPARE(mode(file), 0600);
        QVERIFY(QSettings().contains(kKey));

        // A file that others could read is tightened, and stays so through later writes.
        ::chmod(QFile::encodeName(file).constData(), 0644);
        // The token is already stored by now, so the mode has to be corrected even when there is
        // nothing to create.
        ClaudeHooks::loadOrCreate();
        QCOMPARE(mode(file), 0600);
        QSettings().setValue(QStringLiteral("other.key"), 1);
        QSettings().sync();
        QCOMPARE(mode(file), 0600);
    }
};

KESTRUM_TEST_MAIN(ClaudeHooksTest)
#include "tst_claudehooks.moc"
