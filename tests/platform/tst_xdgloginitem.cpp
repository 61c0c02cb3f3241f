/*
 * Checks that the login entry is written, read back and removed as a desktop file in the autostart
 * folder, using real files and a save function handed in by the test. The Exec cases run both
 * ways: the expected text is compared with what the item produces, and a small reader turns the
 * same text back into arguments, so a wrong expectation cannot pass on its own. The remaining
 * tests build an item and mostly switch it through setEnabled(), looking at the disk afterwards.
 * There, std::nullopt means the change succeeded and a string gives the reason it failed.
 */
#include "TestFiles.h"
#include "TestMain.h"
#include "platform/XdgLoginItem.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// The plain atomic write the application hands in (it uses its own storage's).
bool save(const QString& path, const QByteArray& bytes, QString* error)
{
    // QSaveFile collects the bytes in a temporary file and puts it in place at commit(), so an
    // early return leaves what was at the path before.
    QSaveFile file(path);
    // The order carries the meaning: each step runs only if the one before it succeeded, and a
    // short write counts as a failure before anything is committed.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

QString autostart()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart");
}

// The Exec value as a desktop would turn it into an argument list: the value escapes first,
// then the quoting, as the desktop-entry rules read them.
QStringList argumentsOf(const QString& value)
{
    // First pass, the value escapes. For the dollar sign case two backslashes before $HOME become
    // one here, and the second pass then drops that one as a quoting escape.
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it stands.
        if (value.at(i) == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            unescaped.append(next == QLatin1Char('n')   ? QChar('\n')
                             : next == QLatin1Char('t') ? QChar('\t')
                                                        : next);
        } else {
            unescaped.append(value.at(i));
        }
    }
    QStringList arguments;
    QString current;
    bool quoted = false;
    // Set by a quote, so that an empty quoted argument still counts as one, although `current` is
    // empty.
    bool started = false;
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped.at(i);
        // Backslashes escape only between quotes; outside them they fall through to the last
        // branch and are kept.
        if (quoted && c == QLatin1Char('\\') && i + 1 < unescaped.size()) {
            current.append(unescaped.at(++i));
        } else if (c == QLatin1Char('"')) {
            // A quote switches the mode without ending the argument, so a"b c"d reads as the one
            // argument ab cd.
            quoted = !quoted;
            started = true;
        } else if (c == QLatin1Char('%') && i + 1 < unescaped.size() &&
                   unescaped.at(i + 1) == QLatin1Char('%')) {
            // A doubled percent sign gives one, so 100%% reads as 100%. A single one is kept by
            // the last branch.
            current.append(c);
            ++i;
        } else if (c == QLatin1Char(' ') && !quoted) {
            // Several spaces in a row add no empty arguments.
            if (started || !current.isEmpty())
                arguments.append(current);
            current.clear();
            started = false;
        } else {
            current.append(c);
        }
    }
    // The last argument has no space after it to end it, so it is added here.
    if (started || !current.isEmpty())
        arguments.append(current);
    return arguments;
}

} // namespace

// Qt Test runs the private slots as tests, calls init() before each test and each data row, and
// takes the rows from the slot with the same name plus _data.
class XdgLoginItemTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { TestFiles::remove(autostart()); }

    void execValues_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/usr/bin/kestrum"
                               << "/usr/bin/kestrum";
        QTest::newRow("a space") << "/opt/My Apps/kestrum"
                                 << "\"/opt/My Apps/kestrum\"";
        QTest::newRow("a percent sign") << "/opt/100%/kestrum"
                                        << "/opt/100%%/kestrum";
        // The four backslashes in the literal are two in the file: one is used up by the value
        // escapes and the other by the quoting.
        QTest::newRow("a dollar sign") << "/opt/$HOME/kestrum"
                                       << "\"/opt/\\\\$HOME/kestrum\"";
        QTest::newRow("a double quote") << "/opt/a\"b/kestrum"
                                        << "\"/opt/a\\\\\"b/kestrum\"";
        // One backslash in the path needs four in the file, because each of the two passes halves
        // them: four, two, one.
        QTest::newRow("a backslash") << "/opt/a\\b/kestrum"
                                     << "\"/opt/a\\\\\\\\b/kestrum\"";
        QTest::newRow("a backtick") << "/opt/`id`/kestrum"
                                    << "\"/opt/\\\\`id\\\\`/kestrum\"";
        QTest::newRow("all of them") << "/home/me/My $\"Apps\" 50%/kestrum"
                                     << "\"/home/me/My \\\\$\\\\\"Apps\\\\\" 50%%/kestrum\"";
        // The break is written as a backslash and an n, so the value stays on one line and the
        // text after it cannot become a second Exec key.
        QTest::newRow("a line break") << "/opt/a\nExec=/bin/evil/kestrum"
                                      << "\"/opt/a\\nExec=/bin/evil/kestrum\"";
    }
    void execValues()
    {
        QFETCH(QString, path);
        QFETCH(QString, exec);
        QCOMPARE(XdgLoginItem::execValue(path), exec);
        // Read back the desktop's way, it is the one path again.
        QCOMPARE(argumentsOf(exec), QStringList{path});
    }

    void onWritesTheEntryAndOffRemovesIt()
    {
        XdgLoginItem item(save, QStringLiteral("/opt/My Apps/kestrum"));
        QVERIFY(!item.enabled());
        QCOMPARE(XdgLoginItem::path(), autostart() + QStringLiteral("/kestrum.desktop"));
        QCOMPARE(item.setEnabled(true), std::nullopt);
        QVERIFY(item.enabled());
        QCOMPARE(
            TestFiles::read(XdgLoginItem::path()),
            QByteArray("[Desktop Entry]\nType=Application\nName=Kestrum\nExec=\"/opt/My Apps/kestrum\"\n"));
        // Turning it on again writes the same file.
        QCOMPARE(item.setEnabled(true), std::nullopt);
        // Hidden files are listed too, so a temporary file left behind by the save would show up
        // here.
        QCOMPARE(QDir(autostart()).entryList(QDir::Files | QDir::Hidden), QStringList{"kestrum.desktop"});

        QCOMPARE(item.setEnabled(false), std::nullopt);
        QVERIFY(!item.enabled());
        QVERIFY(!TestFiles::exists(XdgLoginItem::path()));
        // Already gone is success.
        QCOMPARE(item.setEnabled(false), std::nullopt);
    }

    void theRunningProgramByDefault()
    {
        XdgLoginItem item(save);
        // The line breaks on both sides make this match a whole line, not just a part of one.
        QVERIFY(item.contents().contains(
            "\nExec=" + XdgLoginItem::execValue(QCoreApplication::applicationFilePath()).toUtf8() + "\n"));
        QVERIFY(QFileInfo(QCoreApplication::applicationFilePath()).isAbsolute());
    }

    void anEntrySwitchedOffIsOff()
    {
        // init() has removed the folder, so it must be made again before a file can be written
        // into it.
        QVERIFY(QDir().mkpath(autostart()));
        QVERIFY(
            TestFiles::write(XdgLoginItem::path(),
                             "[Desktop Entry]\nType=Application\nName=Kestrum\nExec=kestrum\nHidden=true\n"));
        XdgLoginItem item(save, QStringLiteral("/usr/bin/kestrum"));
        // The file is there, so this shows that enabled() looks at its contents and not just at
        // whether it exists.
        QVERIFY(!item.enabled());
        // On replaces it with an entry that is on.
        QCOMPARE(item.setEnabled(true), std::nullopt);
        QVERIFY(item.enabled());
        QVERIFY(!TestFiles::read(XdgLoginItem::path()).contains("Hidden"));
    }

    void aFileWhereTheFolderBelongs()
    {
        // The desktop's folder cannot be made: the change fails with the file system's reason.
        QVERIFY(QDir().mkpath(QFileInfo(autostart()).path()));
        // Only the parent folder was made above, which leaves the autostart path itself free for a
        // plain file.
        QVERIFY(TestFiles::write(autostart(), "not a folder"));
        XdgLoginItem item(save, QStringLiteral("/usr/bin/kestrum"));
        const std::optional<QString> refusal = item.setEnabled(true);
        QVERIFY(refusal);
        QVERIFY2(!refusal->isEmpty(), qPrintable(*refusal));
        QVERIFY(!item.enabled());
        QCOMPARE(TestFiles::read(autostart()), QByteArray("not a folder"));
        // Nothing to remove there: off is what it is already.
        QCOMPARE(item.setEnabled(false), std::nullopt);
    }

    void aFolderWhereTheEntryBelongs()
    {
        // mkpath() makes a folder that bears the entry's own name, kestrum.desktop.
        QVERIFY(QDir().mkpath(XdgLoginItem::path()));
        XdgLoginItem item(save, QStringLiteral("/usr/bin/kestrum"));
        QVERIFY(!item.enabled());
        // A returned value is a refusal, so this passes when the change fails.
        QVERIFY(item.setEnabled(true));
        QVERIFY(item.setEnabled(false)); // not removed silently as if it were the entry
        QVERIFY(QFileInfo(XdgLoginItem::path()).isDir());
    }
};

KESTRUM_TEST_MAIN(XdgLoginItemTest)
#include "tst_xdgloginitem.moc"
