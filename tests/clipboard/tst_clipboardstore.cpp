/*
 * Checks the clipboard history from recording to disk and back: which copies make a new entry or
 * move an old one up, what is trimmed, what the files look like, and what survives a restart, a
 * damaged file, a full disk or a kill. Tests feed the store through short step strings, compare
 * its list, newest first, and then often replace it by a new store that reads the same files. The
 * store writes on a thread of its own, so the history file has to be flushed before a test reads
 * it. Each test starts with empty files and a new store.
 */
#include "FakeWorkspace.h"
#include "FullDisk.h"
#include "KilledChild.h"
#include "LogCapture.h"
#include "ManualClock.h"
#include "TestMain.h"
#include "clipboard/ClipListModel.h"
#include "clipboard/ClipboardStore.h"
#include "core/Storage.h"
#include "platform/QtPasteboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

// Equal arguments give equal bytes, and tests rely on that: they call this again to get the bytes
// they expect, or to record the same image twice.
QByteArray png(QRgb color, int width = 2, int height = 2, const char* format = "PNG")
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    // The buffer writes straight into the byte array, so nothing has to be copied out of it
    // afterwards.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Red is 2 by 2 and blue 3 by 1, so their labels in the history differ and a test can find each by
// its label.
QByteArray namedImage(const QString& name)
{
    if (name == QLatin1String("red"))
        return png(qRgb(255, 0, 0));
    if (name == QLatin1String("blue"))
        return png(qRgb(0, 0, 255), 3, 1);
    return name.toUtf8(); // bytes that are no image
}

// Each clip as its text, with a star when saved.
QStringList summary(const QList<Clip>& clips)
{
    QStringList lines;
    for (const Clip& clip : clips)
        lines.append(clip.text + (clip.saved ? QStringLiteral("*") : QString()));
    return lines;
}

// Gives bare names in sorted order; a folder that does not exist gives an empty list.
QStringList imageFiles()
{
    return QDir(ClipboardStore::imageFolder()).entryList(QDir::Files, QDir::Name);
}

// A missing file and an empty one both give empty bytes; tests that must tell them apart ask
// whether the file exists.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the folder when needed. The bytes are surely in the file on return, since the QFile is
// closed as it goes out of scope.
void put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The mask drops the file type and keeps the permission bits. A missing file gives -1, which
// equals no real mode.
int mode(const QString& path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

QString historyFile()
{
    return Storage::path(ClipboardStore::file);
}

// The clips' texts in the history file, or "unreadable".
QJsonValue textsOnDisk()
{
    QFile file(historyFile());
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unreadable");
    // Broken JSON gives a null document, which is no array either, so the check below covers both
    // cases.
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isArray())
        return QStringLiteral("unreadable");
    QJsonArray texts;
    for (const QJsonValue& clip : document.array())
        texts.append(clip[QStringLiteral("text")]);
    return texts;
}

} // namespace

// Lets the enum travel through QVariant as a column of test data. The macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(FullDisk::Kind)

class ClipboardStoreTest : public QObject
{
    Q_OBJECT

    ManualClock clock;
    FakeWorkspace workspace;
    // Members are destroyed in reverse order, so the store goes before the privacy rules,
    // pasteboard and clock it was built with. Keep it last.
    std::unique_ptr<ClipboardPrivacy> privacy;
    std::unique_ptr<QtPasteboard> pasteboard;
    std::unique_ptr<ClipboardStore> store;

    // A new start: the running store has written what it had, as it does when Kestrum quits.
    std::unique_ptr<ClipboardStore> open()
    {
        // The new store reads the files while the old one still exists, so everything pending must
        // be written first. After a reset() or release() there is no old store, and nothing to
        // flush.
        if (store)
            store->flush();
        return std::make_unique<ClipboardStore>(*privacy, *pasteboard, clock);
    }

    // The history file once the writer thread has caught up.
    QByteArray onDisk()
    {
        store->flush();
        return contents(historyFile());
    }

    // Runs the steps "t:text", "T:text" (saved), "i:red" / "i:blue" / "i:<no image>", "f:/a|/b",
    // a second apart.
    void run(const QStringList& steps)
    {
        for (const QString& step : steps) {
            // The clock moves before the step, not after it, so the clip recorded last carries the
            // time that clock.now() still gives when run() returns.
            clock.advance(1s);
            // Skips the letter and the colon: "t:a" gives "a".
            const QString arg = step.mid(2);
            switch (step.at(0).unicode()) {
            case 't': store->record(arg, false); break;
            case 'T': store->record(arg, true); break;
            case 'i': store->recordImage(namedImage(arg)); break;
            case 'f': {
                QList<QUrl> urls;
                for (const QString& path : arg.split(QLatin1Char('|')))
                    urls.append(QUrl::fromLocalFile(path));
                store->recordFiles(urls);
                break;
            }
            default: QFAIL("unknown step");
            }
        }
        // Lets a test look at the history file right after run().
        store->flush();
    }

    // Finds the topmost clip with this text, or null. For images and files the text is the label,
    // such as "Image 2 × 2". The pointer leads into the store's list, so use it before the list
    // changes, or copy the clip.
    const Clip* withText(const QString& text)
    {
        for (const Clip& clip : store->clips()) {
            if (clip.text == text)
                return &clip;
        }
        return nullptr;
    }

private Q_SLOTS:
    void init()
    {
        // The old store goes first: it was built with the objects replaced below, and a write it
        // still had to do would bring back the files removed here.
        store.reset();
        QFile::remove(historyFile());
        // The test of damaged files leaves a backup, which must not be taken for that of a later
        // row.
        QFile::remove(historyFile() + QStringLiteral(".bak"));
        QDir(ClipboardStore::imageFolder()).removeRecursively();
        privacy = std::make_unique<ClipboardPrivacy>(workspace, clock);
        pasteboard = std::make_unique<QtPasteboard>();
        store = open();
    }

    void recording_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("clips");
        QTest::addColumn<int>("files"); // PNG files in the clips folder

        const QString twoByTwo = QStringLiteral("Image 2 \u00D7 2");
        QTest::newRow("new texts go on top") << QStringList{"t:a", "t:b"} << QStringList{"b", "a"} << 0;
        QTest::newRow("same text again") << QStringList{"t:a", "t:b", "t:a"} << QStringList{"a", "b"} << 0;
        QTest::newRow("letter case differs") << QStringList{"t:a", "t:A"} << QStringList{"A", "a"} << 0;
        // An accented letter as one character and as a letter with a combining accent count as the
        // same text. The entry keeps the spelling that came first.
        QTest::newRow("canonically equivalent text")
            << QStringList{QStringLiteral("t:caf\u00E9"), "t:x", QStringLiteral("t:cafe\u0301")}
            << QStringList{QStringLiteral("caf\u00E9"), "x"} << 0;
        // This row and the next show that recording can save a clip but not unsave it: a plain
        // copy of a saved text leaves the star in place.
        QTest::newRow("saved clip stays saved") << QStringList{"T:a", "t:b", "t:a"} << QStringList{"a*", "b"} << 0;
        QTest::newRow("saving an unsaved text") << QStringList{"t:a", "t:b", "T:a"} << QStringList{"a*", "b"} << 0;
        // The second red image finds the first by its bytes, so there is one entry and one PNG
        // file.
        QTest::newRow("same image bytes") << QStringList{"i:red", "t:x", "i:red"} << QStringList{twoByTwo, "x"} << 1;
        QTest::newRow("two images") << QStringList{"i:red", "i:blue"}
                                    << QStringList{QStringLiteral("Image 3 \u00D7 1"), twoByTwo} << 2;
        // Bytes that cannot be decoded are still kept, with a file of their own; the label just
        // has no size after "Image ".
        QTest::newRow("bytes that are no image") << QStringList{"i:garbage"} << QStringList{"Image "} << 1;
        // A text that reads like an image's label must not be taken for the image, so two entries
        // with the same text result.
        QTest::newRow("image summary is not its text") << QStringList{"i:red", "t:" + twoByTwo}
                                                       << QStringList{twoByTwo, twoByTwo} << 1;
        QTest::newRow("one file") << QStringList{"f:/docs/report.pdf"} << QStringList{"report.pdf"} << 0;
        // The slash at the end must not leave the label empty.
        QTest::newRow("a folder") << QStringList{"f:/docs/photos/"} << QStringList{"photos"} << 0;
        QTest::newRow("three files") << QStringList{"f:/a/x.txt|/b/y.txt|/c/z"} << QStringList{"3 files: x.txt, y.txt, z"}
                                     << 0;
        QTest::newRow("same files again") << QStringList{"f:/a/x|/b/y", "t:t", "f:/a/x|/b/y"}
                                          << QStringList{"2 files: x, y", "t"} << 0;
        // The order of the paths is part of what makes two file lists equal, so the reversed list
        // is a new entry.
        QTest::newRow("same files, other order") << QStringList{"f:/a/x|/b/y", "f:/b/y|/a/x"}
                                                 << QStringList{"2 files: y, x", "2 files: x, y"} << 0;
        QTest::newRow("file list is not its label") << QStringList{"f:/a/x", "t:x"} << QStringList{"x", "x"} << 0;
    }

    void recording()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, clips);
        QFETCH(int, files);

        run(steps);
        QCOMPARE(summary(store->clips()), clips);
        QCOMPARE(imageFiles().size(), files);
        QCOMPARE(store->clips().first().date, clock.now());
        // A set drops duplicates, so equal sizes mean that no two clips share an id.
        QSet<QUuid> ids;
        for (const Clip& clip : store->clips())
            ids.insert(clip.id);
        QCOMPARE(ids.size(), clips.size());

        // A re-recorded clip is the same entry, moved up.
        const QUuid top = store->clips().first().id;
        // The last step is run once more. It must find the entry it made or moved before, and not
        // add one with a new id.
        run({steps.last()});
        QCOMPARE(store->clips().first().id, top);

        // Everything is on disk: a new start lists the same.
        const QList<Clip> before = store->clips();
        store = open();
        // Compares whole clips, not just their texts, so what the file does not keep would show
        // here.
        QCOMPARE(store->clips(), before);
    }

    void historyFileForm()
    {
        // The newest clip is written first: the text is at index 0, the files at 1 and the image
        // at 2.
        run({"i:red", "f:/a/x|/b/y", "t:hello"});
        // Giving a name also saves the clip, which is why "saved" is expected to be true for the
        // image below.
        store->rename(store->clips().at(2), QStringLiteral("Red"));
        const nlohmann::json file = nlohmann::json::parse(onDisk().toStdString());
        QVERIFY(file.is_array());
        QCOMPARE(file.size(), size_t(3));
        const nlohmann::json& text = file.at(0);
        QCOMPARE(text.at("text").get<std::string>(), std::string("hello"));
        QCOMPARE(text.at("content").get<std::string>(), std::string("text"));
        // Ids are written in capitals and without braces.
        QCOMPARE(QString::fromStdString(text.at("id").get<std::string>()),
                 store->clips().first().id.toString(QUuid::WithoutBraces).toUpper());
        // Dates are seconds since the start of 2001 in UTC, not since 1970: midnight on 2 January
        // 2001 would be 86400. The clock has not moved since "hello" was recorded.
        QCOMPARE(text.at("date").get<double>(),
                 QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).msecsTo(clock.now()) / 1000.0);
        // Fields that do not apply to a clip are left out, not written as null.
        for (const char* absent : {"imageFile", "paths", "digest", "name"})
            QVERIFY2(!text.contains(absent), absent);
        QVERIFY(file.at(1).at("paths") == nlohmann::json({"/a/x", "/b/y"}));
        const nlohmann::json& image = file.at(2);
        QCOMPARE(image.at("saved").get<bool>(), true);
        QCOMPARE(image.at("name").get<std::string>(), std::string("Red"));
        QCOMPARE(QString::fromStdString(image.at("digest").get<std::string>()),
                 QString::fromLatin1(QCryptographicHash::hash(namedImage("red"), QCryptographicHash::Sha256).toHex()));
        const QString imageName = QString::fromStdString(image.at("imageFile").get<std::string>());
        // The anchors make the whole name match: a UUID in capitals and ".png", with no folder in
        // front.
        QVERIFY(QRegularExpression(QStringLiteral("\\A[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.png\\z")).match(imageName).hasMatch());
        const QString imagePath = ClipboardStore::imageFolder() + QLatin1Char('/') + imageName;
        QCOMPARE(contents(imagePath), namedImage("red")); // byte for byte
        // Copied things can be private, so both files may be read and written by their owner
        // alone.
        QCOMPARE(mode(imagePath), 0600);
        QCOMPARE(mode(historyFile()), 0600);
    }

    void imageSizeLimit_data()
    {
        QTest::addColumn<qsizetype>("bytes");
        QTest::addColumn<bool>("recorded");
        // The limit itself is still allowed; one byte more is refused.
        QTest::newRow("exactly the limit") << ClipboardStore::maxImageBytes << true;
        QTest::newRow("one byte over") << ClipboardStore::maxImageBytes + 1 << false;
    }

    void imageSizeLimit()
    {
        QFETCH(qsizetype, bytes);
        QFETCH(bool, recorded);
        run({"t:before"});
        const QByteArray saved = onDisk();
        // These bytes are no image, so it is their number that counts, not the size of a decoded
        // picture.
        store->recordImage(QByteArray(bytes, 'x'));
        QCOMPARE(store->clips().size(), recorded ? 2 : 1);
        QCOMPARE(imageFiles().size(), recorded ? 1 : 0);
        // A refused image must leave the history file as it was, to the byte.
        if (!recorded)
            QCOMPARE(onDisk(), saved);
    }

    void trimming_data()
    {
        QTest::addColumn<int>("savedClips"); // saved first, so they sit below everything
        QTest::addColumn<int>("images");     // then this many different unsaved images
        QTest::newRow("60 unsaved") << 0 << 60;
        QTest::newRow("61 unsaved") << 0 << 61;
        QTest::newRow("saved clips do not count") << 3 << 61;
        QTest::newRow("several dropped") << 2 << 65;
    }

    void trimming()
    {
        QFETCH(int, savedClips);
        QFETCH(int, images);
        // The clock stands still throughout this test, so all clips have the same date, and the
        // oldest can be told just by its place in the list.
        for (int i = 0; i < savedClips; ++i)
            store->record(QStringLiteral("keep %1").arg(i), true);
        QStringList recordedFiles;
        for (int i = 0; i < images; ++i) {
            // The changing red value gives each image bytes of its own; equal images would merge
            // into one entry.
            store->recordImage(png(qRgb(i, 100, 200)));
            // The new image is on top right after recording. Its file name is noted now, because
            // the clip may be trimmed later.
            recordedFiles.append(*store->clips().first().imageFile);
        }
        // With 65 images and a limit of 60, five are dropped, so the sixth recorded, at index 5,
        // is the oldest left. Saved clips do not change this sum.
        const int dropped = std::max(0, images - ClipboardStore::recentLimit);
        QCOMPARE(store->recent().size(), images - dropped);
        QCOMPARE(store->saved().size(), savedClips);
        // The newest images stay, the oldest are gone together with their files.
        QCOMPARE(store->recent().last().imageFile, recordedFiles.at(dropped));
        QStringList expectedFiles = recordedFiles.mid(dropped);
        // imageFiles() sorts by name, while the names were collected in the order of recording.
        expectedFiles.sort();
        QCOMPARE(imageFiles(), expectedFiles);
    }

    void unsavingCountsAtItsPosition()
    {
        run({"T:old saved"});
        // Fills the limit exactly, with the saved clip below the 60 unsaved ones, so nothing is
        // trimmed yet.
        for (int i = 0; i < ClipboardStore::recentLimit; ++i)
            store->record(QStringLiteral("text %1").arg(i), false);
        QCOMPARE(store->clips().size(), 61);
        const Clip bottom = store->clips().last();
        clock.advance(1min);
        // Unsaving gives the clip the current time, yet it is the one dropped: trimming goes by
        // place in the list, not by date.
        store->toggleSaved(bottom); // now the 61st unsaved clip
        QCOMPARE(store->clips().size(), 60);
        QVERIFY(!withText(QStringLiteral("old saved")));
    }

    void toggling()
    {
        run({"T:a", "t:b"});
        // The date is copied, since the clip it belongs to is about to change.
        const QDateTime savedAt = withText("a")->date;
        clock.advance(1min);
        store->toggleSaved(*withText("a"));
        QCOMPARE(summary(store->clips()), (QStringList{"b", "a"})); // keeps its place
        QCOMPARE(withText("a")->date, clock.now());
        QVERIFY(savedAt != clock.now());
        clock.advance(1min);
        store->toggleSaved(*withText("b"));
        QCOMPARE(summary(store->clips()), (QStringList{"b*", "a"}));
        // Unsaving sets the date to the present, as seen above, but saving leaves it alone: "b"
        // was recorded two one-minute steps ago.
        QCOMPARE(withText("b")->date, clock.now() - std::chrono::minutes(2));
    }

    void naming_data()
    {
        QTest::addColumn<bool>("savedBefore");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("name"); // null: no name
        QTest::addColumn<bool>("savedAfter");
        QTest::newRow("trimmed and saved") << false << " \n Work notes\t" << "Work notes" << true;
        // A null QString stands for a clip without a name. Clearing a name does not touch the
        // saved state, while setting one saves the clip.
        QTest::newRow("only spaces clears, unsaved stays") << false << "   " << QString() << false;
        QTest::newRow("only spaces clears, saved stays") << true << " \n" << QString() << true;
        QTest::newRow("100 characters keep 60") << false << QString(100, QLatin1Char('n')) << QString(60, QLatin1Char('n'))
                                                << true;
        QString thumbs;
        // A thumb with its skin tone is two code points of two UTF-16 units each, so 61 of them
        // are 244 units. Keeping 60 visible characters means 240 units, hence 60 * 4 below.
        for (int i = 0; i < 61; ++i)
            thumbs += QStringLiteral("\U0001F44D\U0001F3FD");
        QTest::newRow("emoji count as one character each") << false << thumbs << thumbs.left(60 * 4) << true;
    }

    void naming()
    {
        QFETCH(bool, savedBefore);
        QFETCH(QString, input);
        QFETCH(QString, name);
        QFETCH(bool, savedAfter);
        run({savedBefore ? "T:clip" : "t:clip", "t:other"});
        // Starts from an existing name, so that the rows with spaces have something to clear.
        store->rename(*withText("clip"), QStringLiteral("Earlier name"));
        // Naming the clip has just saved it. This takes that back and keeps the name, so the row
        // begins unsaved.
        if (!savedBefore)
            store->toggleSaved(*withText("clip"));
        store->rename(*withText("clip"), input);
        const Clip* clip = withText("clip");
        QCOMPARE(clip->name.value_or(QString()), name);
        // Needed beside the comparison above, where a missing name and an empty one look the same.
        QCOMPARE(clip->name.has_value(), !name.isNull());
        QCOMPARE(clip->saved, savedAfter);
        // The star is optional because the saved state differs between rows. Index 1 is the place
        // below "other" where the clip began.
        QCOMPARE(summary(store->clips()).indexOf(QRegularExpression(QStringLiteral("clip\\*?"))), 1); // not moved
        store = open();
        QCOMPARE(withText("clip")->name.value_or(QString()), name);
    }

    void unknownClipsChangeNothing()
    {
        run({"t:a"});
        // With the file out of the way, a needless write would show by bringing it back.
        QFile::remove(historyFile());
        Clip stranger;
        stranger.id = QUuid::createUuid();
        store->toggleSaved(stranger);
        store->rename(stranger, QStringLiteral("x"));
        store->removeAll({});
        QVERIFY(!QFileInfo::exists(historyFile()));
        QCOMPARE(summary(store->clips()), QStringList{"a"});
    }

    void removing()
    {
        run({"i:red", "i:blue", "t:a", "T:b"});
        // The list holds copies, so it stays good while the store removes the originals.
        const QList<Clip> doomed{*withText(QStringLiteral("Image 2 \u00D7 2")), *withText("b")};
        store->removeAll(doomed);
        // Being saved protects a clip from trimming, not from being removed: "b" is gone too.
        QCOMPARE(summary(store->clips()), (QStringList{"a", QStringLiteral("Image 3 \u00D7 1")}));
        // Red's file went together with its clip, and blue's stayed.
        QCOMPARE(imageFiles(), QStringList{*store->clips().at(1).imageFile});
        store = open();
        QCOMPARE(summary(store->clips()), (QStringList{"a", QStringLiteral("Image 3 \u00D7 1")}));
    }

    void copyingBack_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("copied");
        QTest::newRow("text") << "text" << false << true;
        QTest::newRow("saved text") << "text" << true << true;
        QTest::newRow("image") << "image" << false << true;
        QTest::newRow("saved image") << "image" << true << true;
        QTest::newRow("files") << "files" << false << true;
        QTest::newRow("an image file") << "image file" << false << true;
        QTest::newRow("a JPEG file") << "jpeg file" << false << true;
        QTest::newRow("files, one gone") << "files, one gone" << false << true;
        QTest::newRow("files, all gone") << "files, all gone" << false << false;
        QTest::newRow("image whose file has gone") << "image, gone" << false << false;
        QTest::newRow("saved image whose file has gone") << "image, gone" << true << false;
    }

    void copyingBack()
    {
        QFETCH(QString, kind);
        QFETCH(bool, saved);
        QFETCH(bool, copied);

        // The user's own copy, made before the start: never recorded, and never wiped.
        QGuiApplication::clipboard()->setText(QStringLiteral("the user's own text"));
        store = open();

        const QString folder = QDir::homePath() + QStringLiteral("/copied");
        const QString one = folder + QStringLiteral("/one.txt");
        const QString two = folder + QStringLiteral("/two words.txt");
        const QString picture = folder + QStringLiteral("/picture.png");
        const QString photo = folder + QStringLiteral("/photo.jpg");
        for (const QString& path : {one, two})
            put(path, "text file");
        put(picture, png(qRgb(0, 200, 0), 4, 3));
        put(photo, png(qRgb(0, 200, 0), 5, 2, "JPEG"));

        QStringList paths;
        if (kind.startsWith(QLatin1String("text"))) {
            store->record(QStringLiteral("hello"), false);
        } else if (kind.startsWith(QLatin1String("image,")) || kind == QLatin1String("image")) {
            store->recordImage(namedImage("red"));
        } else {
            paths = kind == QLatin1String("image file") ? QStringList{picture}
                    : kind == QLatin1String("jpeg file") ? QStringList{photo}
                                                         : QStringList{one, two};
            store->recordFiles({QUrl::fromLocalFile(paths.value(0)), QUrl::fromLocalFile(paths.value(1))});
            if (paths.size() == 1)
                store->recordFiles({QUrl::fromLocalFile(paths.first())});
        }
        const Clip clip = store->clips().first();
        // Done after recording, since a saved clip is expected to stay in its place when copied,
        // unlike an unsaved one.
        if (saved)
            store->toggleSaved(clip);
        clock.advance(1s);
        // Pushes the clip under test down to index 1, so that a move to the top can be seen.
        store->record(QStringLiteral("newer"), false);
        // The files go after the clips were recorded; the store finds out when it tries to copy.
        if (kind == QLatin1String("image, gone"))
            QFile::remove(ClipboardStore::imageFolder() + QLatin1Char('/') + *clip.imageFile);
        if (kind == QLatin1String("files, one gone"))
            QFile::remove(one);
        if (kind == QLatin1String("files, all gone")) {
            QFile::remove(one);
            QFile::remove(two);
        }
        const QList<Clip> before = store->clips();
        const Clip target = before.at(1);
        // Moves the time on, so a date renewed by the copy differs from the old one.
        clock.advance(1min);

        QCOMPARE(store->copy(target), copied);
        const QMimeData* data = pasteboard->contents();
        if (!copied) {
            // A copy that fails leaves both the clipboard and the history as they were.
            QCOMPARE(data->text(), QStringLiteral("the user's own text"));
            QCOMPARE(store->clips(), before);
        } else if (kind.startsWith(QLatin1String("text"))) {
            QCOMPARE(data->text(), QStringLiteral("hello"));
        } else if (kind == QLatin1String("image")) {
            // The stored PNG is offered unchanged, and also as a decoded image for programs that
            // ask for one.
            QCOMPARE(data->data(QStringLiteral("image/png")), namedImage("red"));
            QCOMPARE(qvariant_cast<QImage>(data->imageData()).size(), QSize(2, 2));
        } else {
            QList<QUrl> urls;
            QStringList names;
            // Paths that no longer exist are left out: with one.txt gone, the clipboard holds the
            // URL and the name of "two words.txt" alone.
            for (const QString& path : target.paths.value()) {
                if (QFileInfo::exists(path)) {
                    urls.append(QUrl::fromLocalFile(path));
                    names.append(QFileInfo(path).fileName());
                }
            }
            QCOMPARE(data->urls(), urls);
            QCOMPARE(data->text(), names.join(QLatin1Char('\n')));
            const QImage image = QImage::fromData(data->data(QStringLiteral("image/png")), "PNG");
            // A single picture file is offered as an image too, with a JPEG turned into PNG. For
            // several files there is no image data, which reads as a null image of size 0 by 0.
            QCOMPARE(image.size(), kind == QLatin1String("image file")  ? QSize(4, 3)
                                   : kind == QLatin1String("jpeg file") ? QSize(5, 2)
                                                                        : QSize(0, 0));
            // A file that is already PNG is passed on as it is, not encoded again.
            if (kind == QLatin1String("image file"))
                QCOMPARE(data->data(QStringLiteral("image/png")), contents(picture));
        }
        // An unsaved clip moves to the top with a new date; a saved one keeps both its place and
        // its date.
        if (copied && !saved) {
            QCOMPARE(store->clips().first().id, target.id);
            QCOMPARE(store->clips().first().date, clock.now());
        } else {
            QCOMPARE(store->clips(), before);
        }

        // The store's own copy is not recorded again; the user's next copy is.
        const QList<Clip> afterCopy = store->clips();
        clock.advance(3s);
        QCOMPARE(store->clips(), afterCopy);
        QGuiApplication::clipboard()->setText(QStringLiteral("copied later"));
        // Nothing calls record() here: the store notices the new clipboard contents by itself once
        // the clock has moved on.
        clock.advance(1s);
        QCOMPARE(store->clips().first().text, QStringLiteral("copied later"));
        QDir(folder).removeRecursively();
    }

    void copyingAClipNoLongerListedUnchanged()
    {
        run({"t:a", "t:b"});
        // A copy of the clip, not a pointer, so it keeps the state from before the renaming.
        Clip stale = *withText("a");
        store->rename(stale, QStringLiteral("named since"));
        store->toggleSaved(*withText("a")); // unsaved again, but no longer equal to `stale`
        const QList<Clip> before = store->clips();
        // The old clip can still be put on the clipboard, but as it no longer equals a listed
        // clip, none is moved up.
        QVERIFY(store->copy(stale));
        QCOMPARE(store->clips(), before);
    }

    void corruptHistoryKeepsItsBackup_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not JSON") << QByteArray("[{\"text\": \"my secret") << "not valid JSON";
        QTest::newRow("not a list") << QByteArray(R"({"clips": []})") << "not in the expected form";
        // Valid JSON is not enough: one entry of an unknown kind, or without its date as in the
        // next row, makes the whole file count as unreadable.
        QTest::newRow("unknown content")
            << QByteArray(R"([{"id":"0B7C1D2E-3F40-4A5B-8C6D-7E8F90A1B2C3","content":"sound","text":"t","date":1,"saved":false}])")
            << "not in the expected form";
        QTest::newRow("missing date")
            << QByteArray(R"([{"id":"0B7C1D2E-3F40-4A5B-8C6D-7E8F90A1B2C3","content":"text","text":"t","saved":false}])")
            << "not in the expected form";
    }

    void corruptHistoryKeepsItsBackup()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        // The running store must be gone before the file is replaced, or a write of its own could
        // cover the damaged bytes.
        store.reset();
        put(historyFile(), bytes);
        LogCapture log;
        store = open();
        QVERIFY(store->clips().isEmpty());
        // The filter leaves out lines from Qt or the system, so exactly one message of the
        // application is expected.
        QCOMPARE(log.linesStartingWith(QStringLiteral("Kestrum")),
                 QStringList{QStringLiteral("Kestrum: could not read clipboard.json: ") + reason});
        // The backup is there right after loading, before anything new is recorded.
        QCOMPARE(contents(historyFile() + QStringLiteral(".bak")), bytes);

        // Cleared so that the next check sees just the message that comes with the first save.
        log.clear();
        run({"t:fresh"});
        QCOMPARE(log.linesStartingWith(QStringLiteral("Kestrum")),
                 QStringList{QStringLiteral("Kestrum: clipboard.json was unreadable at launch; kept a .bak copy before saving")});
        // The first save replaces the damaged history, but the backup still holds the old bytes
        // and not the new ones.
        QCOMPARE(contents(historyFile() + QStringLiteral(".bak")), bytes);
        store = open();
        QCOMPARE(summary(store->clips()), QStringList{"fresh"});
    }

    void imagesWhoseFileVanishedAreDroppedAtLoad()
    {
        run({"i:red", "i:blue", "f:/nowhere/gone.txt", "t:text"});
        // Copied because its id is needed after the store has been replaced.
        const Clip red = *withText(QStringLiteral("Image 2 \u00D7 2"));
        QFile::remove(ClipboardStore::imageFolder() + QLatin1Char('/') + *red.imageFile);
        // A hand-edited entry that points out of the clips folder counts as gone too.
        nlohmann::json file = nlohmann::json::parse(onDisk().toStdString());
        for (auto& entry : file) {
            // Blue's own PNG file is still there, so this entry can be dropped for nothing but the
            // path that leads out of the folder.
            if (entry.at("text") == "Image 3 \u00D7 1")
                entry["imageFile"] = "../clipboard.json";
        }
        put(historyFile(), QByteArray::fromStdString(file.dump()));

        store = open();
        QCOMPARE(summary(store->clips()), (QStringList{"text", "gone.txt"})); // files clips stay
        // Loading leaves the file alone: the dropped image's id is still in it, until the next
        // change writes the shorter list.
        QVERIFY(onDisk().contains(red.id.toString(QUuid::WithoutBraces).toUpper().toLatin1()));
        run({"t:next"});
        QVERIFY(!onDisk().contains(red.id.toString(QUuid::WithoutBraces).toUpper().toLatin1()));
        // The edited entry named the history file in place of an image, so dropping that entry
        // must not delete what it names.
        QVERIFY(QFileInfo::exists(historyFile()));
    }

    void fullDisk_data()
    {
        QTest::addColumn<FullDisk::Kind>("disk");
        QTest::addColumn<bool>("quit"); // else the next change brings the file up to date
        // Two ways to run out of space, each with both endings, make four rows.
        for (const auto& [name, kind] : {std::pair{"file size limit", FullDisk::Kind::fileSizeLimit},
                                         std::pair{"full tmpfs", FullDisk::Kind::smallTmpfs}}) {
            QTest::addRow("%s, then a copy", name) << kind << false;
            QTest::addRow("%s, then quit", name) << kind << true;
        }
    }

    // A copy that the disk cannot take is still recorded: the file keeps the history as it was,
    // the next start reads that, and the history is written once there is room again.
    void fullDisk()
    {
        QFETCH(FullDisk::Kind, disk);
        QFETCH(bool, quit);
        const QString first = QString(600, u'a');
        // Runs in a child process, so the limit or the mount does not reach later tests. What the
        // child saw comes back as JSON and is checked in the parent.
        const auto report = FullDisk::inChild([&] {
            // The parent's store: its writer thread did not come along into this child.
            (void)store.release();
            FullDisk full(disk, {Storage::folder()});
            if (!full.ready())
                return QByteArray("skip");
            QJsonObject result;
            LogCapture log;
            // The released pointer is null, so open() flushes nothing and starts a store with a
            // writer of its own in this process.
            store = open();
            run({QStringLiteral("t:") + first});
            // The first text is already on disk by now, so it is the write of "second" that finds
            // no room.
            full.fill();
            run({QStringLiteral("t:second")});
            result[QStringLiteral("inMemory")] = QJsonArray::fromStringList(summary(store->clips()));
            result[QStringLiteral("afterFailure")] = textsOnDisk();
            result[QStringLiteral("log")] = log.linesStartingWith(QStringLiteral("Kestrum")).join(u'|');
            // A temporary store shows what a start at this moment would find. The running store is
            // flushed before that, but the disk is still full.
            result[QStringLiteral("nextStart")] = QJsonArray::fromStringList(summary(open()->clips()));
            full.makeRoom();
            // Without this step nothing changes after room is made, so the final file depends on
            // the store writing its pending history as it is destroyed.
            if (!quit)
                run({QStringLiteral("t:third")});
            store.reset();
            result[QStringLiteral("final")] = textsOnDisk();
            return QJsonDocument(result).toJson();
        });
        QVERIFY(report);
        if (*report == "skip")
            QSKIP("this machine does not allow a tmpfs to be mounted");
        const QJsonObject result = QJsonDocument::fromJson(*report).object();
        QCOMPARE(result[QStringLiteral("inMemory")], QJsonArray({"second", first}));
        QCOMPARE(result[QStringLiteral("afterFailure")], QJsonArray({first}));
        QVERIFY2(result[QStringLiteral("log")].toString().startsWith(QStringLiteral("Kestrum: could not save clipboard.json: ")),
                 qPrintable(result[QStringLiteral("log")].toString()));
        // The failed write did not damage the file: a start at that point reads the older history
        // with the first text alone.
        QCOMPARE(result[QStringLiteral("nextStart")], QJsonArray({first}));
        QCOMPARE(result[QStringLiteral("final")],
                 quit ? QJsonArray({"second", first}) : QJsonArray({"third", "second", first}));
    }

    // The history is written by a thread of its own; quitting waits for it.
    // The tab's search reads the store's signatures and its index of runs before it reads a
    // clip: whatever changes the list, each clip's signature stays beside it, and the search
    // finds what it should.
    void theSearchSignaturesFollowEveryChange()
    {
        // Builds the expected answers the slow way, by reading each clip, and compares them with
        // the signatures and the search. It returns a bool, so the QVERIFY at each call shows
        // which change broke them.
        const auto aligned = [this] {
            const QList<Clip>& clips = store->clips();
            const ClipSignatures& signatures = store->signatures();
            if (signatures.size() != clips.size())
                return false;
            const ClipSignature::Query tax = ClipSignature::ofQuery(QStringLiteral("tax"));
            for (qsizetype i = 0; i < clips.size(); ++i) {
                // The signature must equal a newly made one, and the quick test through the list
                // must give the same answer as that of the single signature.
                if (!(signatures.at(i) == ClipSignature::of(clips.at(i))) ||
                    signatures.mayHold(i, tax) != ClipSignature::of(clips.at(i)).mayHold(tax))
                    return false;
            }
            // And the tab's search, through them and the index of runs, finds what reading
            // every clip finds.
            for (const char* text : {"TAX", "tax id", "saved 1", "recent 6", "ent 2", "e", "image 2", "nowhere"}) {
                const QString query = QString::fromUtf8(text);
                QList<QUuid> expected;
                // The tab shows saved clips before the others, each group in the order of the
                // list, so the expected ids are gathered in two rounds.
                for (const bool saved : {true, false}) {
                    for (const Clip& clip : clips) {
                        if (clip.saved == saved && clip.matches(query))
                            expected.append(clip.id);
                    }
                }
                ClipListModel list(*store);
                list.setQuery(query);
                // The comparison needs the complete result, not just the rows loaded first.
                list.fetchAll();
                QList<QUuid> shown;
                for (const Clip& clip : list.visibleClips())
                    shown.append(clip.id);
                if (shown != expected)
                    return false;
            }
            return true;
        };
        QVERIFY(aligned());
        QStringList steps;
        for (int i = 0; i < 30; ++i)
            steps.append(QStringLiteral("T:saved %1").arg(i));
        // Of these 70 texts "recent 0" to "recent 9" are trimmed; the 30 saved clips below them
        // stay.
        for (int i = 0; i < 70; ++i) // past the 60 recent ones: the oldest are trimmed
            steps.append(QStringLiteral("t:recent %1").arg(i));
        run(steps);
        QVERIFY(aligned());
        run({"i:red", "f:/home/me/a.txt|/home/me/b.txt"});
        run({"t:saved 0", "t:recent 15", "t:recent 68"}); // from near the bottom, the middle, the top
        QVERIFY(aligned());
        QVERIFY(store->copy(*withText(QStringLiteral("recent 20"))));
        store->toggleSaved(*withText(QStringLiteral("recent 30")));
        // The text holds no "tax", so this clip can be found through its name alone, which has to
        // be part of the signature.
        store->rename(*withText(QStringLiteral("saved 5")), QStringLiteral("Tax ID"));
        QVERIFY(aligned());
        QVERIFY(ClipSignature::of(*withText(QStringLiteral("saved 5"))).mayHold(ClipSignature::ofQuery(QStringLiteral("tax"))));
        // Clearing the name must take "tax" out of the signature again.
        store->rename(*withText(QStringLiteral("saved 5")), QString());
        // Takes clips from different places in one call, so the signatures after each gap have to
        // move up by different amounts.
        store->removeAll({*withText(QStringLiteral("saved 10")), *withText(QStringLiteral("recent 40")),
                          *withText(QStringLiteral("Image 2 \u00D7 2"))});
        QVERIFY(aligned());
        store = open();
        QVERIFY(aligned());
    }

    void quittingRightAfterACopyKeepsIt()
    {
        // Saved, so that none is trimmed, and long enough in all to give the writer thread real
        // work before the last copy.
        for (int i = 0; i < 500; ++i)
            store->record(QStringLiteral("saved %1 ").arg(i) + QString(200, u's'), true);
        store->record(QStringLiteral("the last copy"), false);
        store.reset(); // no turn of the event loop between the copy and the quit
        // The store was reset, so open() has nothing to flush: what is read here was written while
        // the old store was being destroyed.
        store = open();
        QCOMPARE(store->clips().size(), 501);
        QCOMPARE(store->clips().first().text, QStringLiteral("the last copy"));
    }

    // Killed in the middle of writing, as a crash or a power cut would: the file on disk is
    // one whole history, never a part of one.
    void aKillMidWriteLeavesAWholeHistory()
    {
        store->record(QStringLiteral("before"), true);
        // Leaves the parent's store with nothing to write. A pending change would be written at
        // the reset below and would cover the child's file.
        store->flush();
        QVERIFY(killedMidWay(
            [this] {
                (void)store.release(); // the parent's: its writer thread did not come along
                auto writing = open();
                // The loop has no end; the kill after 600 ms stops it, wherever the writer happens
                // to be.
                for (int i = 0;; ++i) {
                    // Saved clips are never trimmed, so the history grows with each round and so
                    // does the time that a write takes.
                    writing->record(QStringLiteral("copy %1 ").arg(i) + QString(2000, u'x'), true);
                    QCoreApplication::processEvents(); // hands each change to the writer
                }
            },
            600ms));

        LogCapture log;
        store.reset();
        store = open();
        QVERIFY(log.linesStartingWith(QStringLiteral("Kestrum")).isEmpty()); // it read as it was written
        // More than one clip means that the child finished at least one write, so the test did not
        // just read back the parent's file.
        QVERIFY(store->clips().size() > 1);
        // The oldest clip at the bottom shows that the list is complete down to its end.
        QCOMPARE(store->clips().last().text, QStringLiteral("before"));
    }

    // A hand-edited file may list one text twice: the topmost is the one found again, and once
    // it is gone, the one below it.
    void aTextListedTwiceIsFoundFromTheTop()
    {
        run({"t:twin", "t:middle"});
        nlohmann::json file = nlohmann::json::parse(onDisk().toStdString());
        nlohmann::json twin = file.at(1);
        // The copy needs an id of its own, or the two entries could not be told apart below.
        twin["id"] = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
        // Puts a star on the lower twin in the summaries, so they show which of the two was moved.
        twin["saved"] = true;
        file.push_back(twin); // a second "twin", saved, at the bottom
        put(historyFile(), QByteArray::fromStdString(file.dump()));
        store.reset();
        store = open();
        QCOMPARE(summary(store->clips()), (QStringList{"middle", "twin", "twin*"}));
        const QUuid upper = store->clips().at(1).id;

        run({"t:twin"});
        QCOMPARE(summary(store->clips()), (QStringList{"twin", "middle", "twin*"}));
        // The id proves that the upper entry was moved up, and not a new one made.
        QCOMPARE(store->clips().first().id, upper);
        store->removeAll({store->clips().first()});
        run({"t:twin"});
        // With the upper twin removed, the same text finds the saved one at the bottom, which
        // moves up and keeps its star.
        QCOMPARE(summary(store->clips()), (QStringList{"twin*", "middle"}));
    }
};

KESTRUM_TEST_MAIN(ClipboardStoreTest)
#include "tst_clipboardstore.moc"
