/*
 * Drives ShelfTileActions through its menu, its text and QR reading and its notes, against a real
 * ShelfStore and a mix of real and fake services. A test shelves files, fills a menu, triggers an
 * entry found by its text, and then polls for the note, the shelf order, the clipboard or a call
 * on the bus. Work finishes through the event loop, while the time a note stays up is moved by
 * hand on a ManualClock. The store, services and actions are rebuilt for each test; the bus,
 * folder, clock and clipboard are shared by them all.
 */
#include "FakeShelfServices.h"
#include "ManualClock.h"
#include "PrivateBus.h"
#include "ShelfNames.h"
#include "TestMain.h"
#include "core/BackgroundQueue.h"
#include "platform/DBusFileManager.h"
#include "platform/QtPasteboard.h"
#include "platform/ZXingBarcodeReader.h"
#include "shelf/ByteCount.h"
#include "shelf/ImageInsight.h"
#include "shelf/ShelfStore.h"
#include "shelf/ShelfTileActions.h"

#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {

// The file manager's ShowItems as it answers on the bus, recording every call.
class FakeFileManager1 : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    // One entry per call, so a single call with three files can be told from three calls with one.
    QList<QStringList> calls;

public Q_SLOTS:
    void ShowItems(const QStringList& uris, const QString&) { calls.append(uris); }
};

// A recognizer that answers a fixed text at once.
class FixedText : public TextRecognizer
{
public:
    QStringList text;
    // Gives the same answer whatever the image, and looks at neither the level nor the cancel
    // flag.
    QStringList lines(const QImage&, Level, const std::atomic<bool>&) override { return text; }
};

// The entries of a menu as "title" or "title: sub1, sub2" lines, "-" for a divider.
QStringList shape(const QMenu& menu)
{
    QStringList lines;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            lines.append(QStringLiteral("-"));
        } else if (QMenu* sub = action->menu()) {
            QStringList entries;
            for (QAction* entry : sub->actions())
                entries.append(entry->text());
            lines.append(action->text() + QStringLiteral(": ") + entries.join(QStringLiteral(", ")));
        } else {
            lines.append(action->text());
        }
    }
    return lines;
}

// Follows a path of entry texts, one menu level for each part: "Convert to/JPG" opens "Convert to"
// and looks for "JPG" there. Texts must match in full, counts included. The result is null when
// the last part is not found.
QAction* find(const QMenu& menu, const QString& path)
{
    const QStringList steps = path.split(QLatin1Char('/'));
    const QMenu* current = &menu;
    for (int i = 0; i < steps.size(); ++i) {
        for (QAction* action : current->actions()) {
            if (action->text() != steps.at(i))
                continue;
            if (i == steps.size() - 1)
                return action;
            // Every part but the last has to name an entry that owns a submenu, since the search
            // goes on inside it.
            current = action->menu();
            break;
        }
    }
    return nullptr;
}

} // namespace

// The tile's context menu, its conversions shelved after their sources, the chips' text and QR
// reading onto the clipboard, and the notes that report on them.
class ShelfTileActionsTest : public QObject
{
    Q_OBJECT

    PrivateBus bus;
    // Holds the sources as well as the files that conversions write beside them; init() empties it
    // before each test.
    QTemporaryDir dir;
    // Never set back between tests, so they rely only on how far they advance it themselves.
    ManualClock clock;
    QtPasteboard pasteboard;
    FakeShare share;
    FixedText text;
    ZXingBarcodeReader codes;
    std::unique_ptr<ImageInsight> insight;
    std::unique_ptr<BackgroundQueue> work;
    std::unique_ptr<DBusFileManager> files;
    // The folders DBusFileManager asked to have opened, recorded instead of opening a window.
    QList<QUrl> opened;
    std::unique_ptr<ShelfStore> shelf;
    std::unique_ptr<ShelfTileActions> actions;

    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    // Writes a plain picture and returns its full path. QVERIFY contains a bare return, which a
    // function with a result cannot hold, hence the lambda around the save. A failure is still
    // recorded, but the helper carries on.
    QString image(const QString& name, QSize size = {60, 40})
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString file = path(name);
        // A GIF is only named so: the menu goes by the name, and Qt writes no GIF.
        [&] { QVERIFY(picture.save(file, name.endsWith(QLatin1String(".gif")) ? "png" : nullptr)); }();
        return file;
    }
    QString plain(const QString& name)
    {
        QFile file(path(name));
        [&] { QVERIFY(file.open(QIODevice::WriteOnly)); }();
        file.write("words");
        return path(name);
    }
    // Shelves the files, first given first on the shelf.
    QList<ShelfItem> shelve(const QStringList& paths)
    {
        // One add keeps the given order, while a later add goes in front of what is there. The
        // result is the whole shelf and not just the new items, so after a second call first() is
        // still the newest file.
        QList<QUrl> urls;
        for (const QString& file : paths)
            urls.append(QUrl::fromLocalFile(file));
        shelf->add(urls, false);
        return shelf->items();
    }
    // Gives an empty string when the clipboard holds nothing, so callers can compare without a
    // null check.
    QString clipboardText() const
    {
        const QMimeData* data = pasteboard.contents();
        return data ? data->text() : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Comes before any test, so that D-Bus calls go to this private bus and not to the session
        // of whoever runs the tests.
        QVERIFY(bus.start());
        QVERIFY(dir.isValid());
    }

    void init()
    {
        // Output of an earlier test, such as a.jpg, would otherwise already occupy the name the
        // next conversion wants.
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(path(name));
        // The store is created below, after this, so it finds no items saved by the test before.
        QSettings().remove(QStringLiteral("shelf.items"));
        insight = std::make_unique<ImageInsight>(text, codes, clock);
        work = std::make_unique<BackgroundQueue>(QStringLiteral("test.work"));
        opened.clear();
        files = std::make_unique<DBusFileManager>([this](const QUrl& folder) { opened.append(folder); });
        shelf = std::make_unique<ShelfStore>(clock);
        // The struct holds plain pointers, so the services must be built before the actions and
        // outlive them.
        ShelfServices services;
        services.share = &share;
        services.pasteboard = &pasteboard;
        services.files = files.get();
        services.insight = insight.get();
        services.work = work.get();
        actions = std::make_unique<ShelfTileActions>(*shelf, services, clock);
    }

    void cleanup()
    {
        // Closes what a test left open, such as the chooser from the share test, so it cannot
        // carry over into the next one.
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
        // The actions go first because they were given the shelf and the services, and the shelf
        // goes last. A test that already reset the actions is fine, as resetting an empty
        // unique_ptr does nothing.
        actions.reset();
        work.reset();
        insight.reset();
        shelf.reset();
    }

    // Share and Remove count every file in the group, Convert only its images: one PNG among three
    // files gives "Share 3" but "Convert 1 to". A group with a single image is not offered that
    // image's own format, whereas two PNGs are still offered PNG. Without an image the whole
    // middle section goes, divider included.
    void menus_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("lines");
        const QString share = QStringLiteral("Share with KDE Connect");
        QTest::newRow("one png") << QStringList{QStringLiteral("a.png")}
                                 << QStringList{share,
                                                "Show in Files",
                                                "-",
                                                "Convert to: JPG, HEIC",
                                                "Resize: 75%, 50%, 25%",
                                                "Compress",
                                                "-",
                                                "Remove from Shelf"};
        QTest::newRow("one jpeg") << QStringList{QStringLiteral("a.jpeg")}
                                  << QStringList{share,
                                                 "Show in Files",
                                                 "-",
                                                 "Convert to: PNG, HEIC",
                                                 "Resize: 75%, 50%, 25%",
                                                 "Compress",
                                                 "-",
                                                 "Remove from Shelf"};
        QTest::newRow("one gif, of no format of the three")
            << QStringList{QStringLiteral("a.gif")} << QStringList{share,
                                                                   "Show in Files",
                                                                   "-",
                                                                   "Convert to: JPG, PNG, HEIC",
                                                                   "Resize: 75%, 50%, 25%",
                                                                   "Compress",
                                                                   "-",
                                                                   "Remove from Shelf"};
        QTest::newRow("two pngs")
            << QStringList{QStringLiteral("a.png"), QStringLiteral("b.png")}
            << QStringList{"Share 2 with KDE Connect", "Show in Files", "-", "Convert 2 to: JPG, PNG, HEIC",
                           "Resize: 75%, 50%, 25%",    "Compress",      "-", "Remove 2 from Shelf"};
        QTest::newRow("one image among three")
            << QStringList{QStringLiteral("a.pdf"), QStringLiteral("b.png"), QStringLiteral("c.txt")}
            << QStringList{"Share 3 with KDE Connect", "Show in Files", "-", "Convert 1 to: JPG, HEIC",
                           "Resize: 75%, 50%, 25%",    "Compress",      "-", "Remove 3 from Shelf"};
        QTest::newRow("no image") << QStringList{QStringLiteral("a.pdf"), QStringLiteral("b.txt")}
                                  << QStringList{"Share 2 with KDE Connect", "Show in Files", "-",
                                                 "Remove 2 from Shelf"};
    }

    void menus()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, lines);
        QStringList paths;
        // The suffix decides how a file is made: .pdf and .txt hold plain words, the rest are
        // pictures.
        for (const QString& name : files)
            paths.append(name.endsWith(QLatin1String(".pdf")) || name.endsWith(QLatin1String(".txt"))
                             ? plain(name)
                             : image(name));
        const QList<ShelfItem> group = shelve(paths);
        QMenu menu;
        actions->fillMenu(menu, group.first(), group);
        QCOMPARE(shape(menu), lines);
        // Looks at the top level only, dividers included; entries carry neither an icon nor a
        // shortcut.
        for (QAction* action : menu.actions()) {
            QVERIFY(action->icon().isNull());
            QVERIFY(action->shortcut().isEmpty());
        }
    }

    void removeTakesTheGroupOnly()
    {
        const QList<ShelfItem> items = shelve({image("a.png"), image("b.png"), image("c.png")});
        QMenu menu;
        // The group leaves out the middle item, so removing by position, or clearing the shelf,
        // would be noticed.
        actions->fillMenu(menu, items.at(0), {items.at(0), items.at(2)});
        find(menu, QStringLiteral("Remove 2 from Shelf"))->trigger();
        QCOMPARE(fileNames(shelf->items()), QStringList{QStringLiteral("b.png")});
        // Removing takes the item off the shelf and leaves the file on disk.
        QVERIFY(QFileInfo::exists(path("a.png")));
    }

    void shareOffersTheGroup()
    {
        // Gives the fake a device to share with before the menu entry is triggered.
        share.reachable = {{QStringLiteral("phone"), QStringLiteral("Phone")}};
        const QList<ShelfItem> items = shelve({image("a.png"), plain("b.txt")});
        QMenu menu;
        actions->fillMenu(menu, items.at(0), items);
        find(menu, QStringLiteral("Share 2 with KDE Connect"))->trigger();
        QTRY_COMPARE(share.asked, 1); // the chooser opened on the two files
    }

    void showInFilesHandsEveryFileToTheFileManager()
    {
        FakeFileManager1 manager;
        // A second, named connection lets the fake manager appear on the bus as a separate client.
        QDBusConnection other = QDBusConnection::connectToBus(bus.address(), QStringLiteral("files"));
        // The object is registered before the service name, because callers may send to the name
        // as soon as it appears and must find the object there.
        QVERIFY(other.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                     QDBusConnection::ExportAllSlots));
        QVERIFY(other.registerService(DBusFileManager::kService));
        const QList<ShelfItem> items = shelve({image("a b é.png"), plain("notes.txt"), image("c.png")});
        QMenu menu;
        actions->fillMenu(menu, items.at(0), items);
        find(menu, QStringLiteral("Show in Files"))->trigger();
        // The call reaches the fake through the event loop, so it has to be waited for.
        QTRY_COMPARE(manager.calls.size(), 1);
        // The uris are compared in encoded form: a space becomes %20 and é its two UTF-8 bytes,
        // %C3%A9.
        const QString folder = QUrl::fromLocalFile(dir.path()).toString(QUrl::FullyEncoded);
        QCOMPARE(manager.calls.first(),
                 (QStringList{folder + QStringLiteral("/a%20b%20%C3%A9.png"),
                              folder + QStringLiteral("/notes.txt"), folder + QStringLiteral("/c.png")}));
        // As the file manager answered, the fallback of opening folders must not run as well.
        QVERIFY(opened.isEmpty());
        // The name has to be free again, since the next test depends on no file manager being
        // there.
        other.unregisterService(DBusFileManager::kService);
        QDBusConnection::disconnectFromBus(QStringLiteral("files"));
    }

    void withoutAFileManagerEachFolderOpensOnce()
    {
        QTemporaryDir other;
        const QString elsewhere = other.path() + QStringLiteral("/d.png");
        // image() creates a.png and the copy goes to a second folder; the shelve call below then
        // refers to a.png by path without writing it again.
        QVERIFY(QFile::copy(image("a.png"), elsewhere));
        const QList<ShelfItem> items = shelve({path("a.png"), plain("b.txt"), elsewhere});
        QMenu menu;
        actions->fillMenu(menu, items.at(0), items);
        find(menu, QStringLiteral("Show in Files"))->trigger();
        QTRY_COMPARE(opened.size(), 2);
        // Three files lie in two folders, and the folders open in the order in which the files
        // first name them.
        QCOMPARE(opened, (QList<QUrl>{QUrl::fromLocalFile(dir.path()), QUrl::fromLocalFile(other.path())}));
    }

    // A size of -1 stands for no size. Nothing written reads the same for one item as for three,
    // and the total is named only when some, but not all, were written.
    void resultTexts_data()
    {
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("items");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << 1 << qint64(-1) << "Could not do that";
        QTest::newRow("none of three") << 0 << 3 << qint64(-1) << "Could not do that";
        QTest::newRow("one with its size") << 1 << 1 << qint64(1234567) << "Saved, 1.2 MB";
        QTest::newRow("one without a size") << 1 << 1 << qint64(-1) << "1 saved";
        QTest::newRow("all three") << 3 << 3 << qint64(-1) << "3 saved";
        QTest::newRow("two of three") << 2 << 3 << qint64(-1) << "2 of 3 saved";
    }

    void resultTexts()
    {
        QFETCH(int, written);
        QFETCH(int, items);
        QFETCH(qint64, size);
        QFETCH(QString, text);
        QCOMPARE(ShelfTileActions::resultText(written, items,
                                              size < 0 ? std::nullopt : std::optional<qint64>(size)),
                 text);
    }

    // Words are runs between whitespace, which includes tabs, line breaks, the no-break space and
    // the em space. Padding and empty lines add nothing: "Meeting moved", "to Thursday" and "Room
    // 42" make 2 + 2 + 2 = 6. Only a count of one takes the singular.
    void wordCounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("note");
        QTest::newRow("one word") << "Hello"
                                  << "1 word copied";
        QTest::newRow("padded") << "  Hello \n"
                                << "1 word copied";
        QTest::newRow("lines") << "Meeting moved\nto Thursday\n\nRoom 42"
                               << "6 words copied";
        QTest::newRow("tabs and unicode spaces") << "a\tb\u00a0c\u2003d"
                                                 << "4 words copied";
        QTest::newRow("only breaks") << "\n\n"
                                     << "0 words copied";
    }

    void wordCounts()
    {
        QFETCH(QString, text);
        QFETCH(QString, note);
        QCOMPARE(ShelfTileActions::copiedWords(text), note);
    }

    // Each new file lands right after its own source; the note runs Working…, the result, nothing.
    void conversionsShelveAfterTheirSources()
    {
        const QList<ShelfItem> items =
            shelve({image("a.png"), plain("b.txt"), image("c.png"), image("d.png")});
        QMenu menu;
        // The text file is in the group but is no image, so the menu says 2 and the result is "2
        // saved", not "2 of 3". d.png is outside the group and must stay unconverted.
        const QList<ShelfItem> group{items.at(0), items.at(1), items.at(2)};
        // The menu is opened on c.png, so the note belongs to that tile although a.png is first in
        // the group.
        actions->fillMenu(menu, items.at(2), group);
        find(menu, QStringLiteral("Convert 2 to/JPG"))->trigger();
        // Checked before any event loop turn, so the note must be set by the trigger itself.
        QCOMPARE(actions->note(items.at(2).id), QStringLiteral("Working…"));
        QTRY_COMPARE(actions->note(items.at(2).id), QStringLiteral("2 saved"));
        QCOMPARE(fileNames(shelf->items()), (QStringList{"a.png", "a.jpg", "b.txt", "c.png", "c.jpg", "d.png"}));
        // The result stays for 1800 ms: still there after 1799, gone one later. The clock is moved
        // by hand, so this costs no real time.
        clock.advance(1799ms);
        QCOMPARE(actions->note(items.at(2).id), QStringLiteral("2 saved"));
        clock.advance(1ms);
        QCOMPARE(actions->note(items.at(2).id), std::nullopt);
    }

    void oneConversionSaysItsSize()
    {
        const QList<ShelfItem> items = shelve({image("Photo.png", {400, 300})});
        QMenu menu;
        actions->fillMenu(menu, items.first(), items);
        // A single PNG is not offered its own format, so the search comes back null.
        QVERIFY(!find(menu, QStringLiteral("Convert to/PNG")));
        find(menu, QStringLiteral("Resize/50%"))->trigger();
        // The expected text needs the size of the finished file, so this waits for the working
        // note to go and not for a known result.
        QTRY_VERIFY(actions->note(items.first().id) != QStringLiteral("Working…"));
        const QString written = path(QStringLiteral("Photo 50%.png"));
        QCOMPARE(actions->note(items.first().id),
                 QStringLiteral("Saved, ") + ByteCount::fileSize(QFileInfo(written).size()));
        QCOMPARE(fileNames(shelf->items()), (QStringList{"Photo.png", "Photo 50%.png"}));
    }

    void failuresShowInTheCounts()
    {
        const QList<ShelfItem> items = shelve({image("a.png"), image("broken.png"), image("c.png")});
        // Cut short after shelving: the name still makes it an image, so it counts towards the
        // three, but 12 bytes are too few to decode.
        QFile::resize(path("broken.png"), 12);
        QMenu menu;
        actions->fillMenu(menu, items.first(), items);
        find(menu, QStringLiteral("Compress"))->trigger();
        QTRY_COMPARE(actions->note(items.first().id), QStringLiteral("2 of 3 saved"));
        // Each result sits behind its own source, and the broken file in the middle does not shift
        // or stop the others.
        QCOMPARE(fileNames(shelf->items()),
                 (QStringList{"a.png", "a small.jpg", "broken.png", "c.png", "c small.jpg"}));
    }

    void nothingWrittenCouldNotDoThat()
    {
        const QList<ShelfItem> items = shelve({image("a.png"), image("b.png")});
        // One file is empty and the other holds 3 bytes, so neither can be read and no new item
        // may reach the shelf.
        QFile::resize(path("a.png"), 0);
        QFile::resize(path("b.png"), 3);
        QMenu menu;
        actions->fillMenu(menu, items.first(), items);
        find(menu, QStringLiteral("Convert 2 to/HEIC"))->trigger();
        QTRY_COMPARE(actions->note(items.first().id), QStringLiteral("Could not do that"));
        QCOMPARE(shelf->items().size(), 2);
    }

    // A run whose tab has gone still shelves its files; only the note is not shown.
    void aRunOutlivesItsTab()
    {
        const QList<ShelfItem> items = shelve({image("a.png", {1200, 900})});
        QMenu menu;
        actions->fillMenu(menu, items.first(), items);
        find(menu, QStringLiteral("Convert to/HEIC"))->trigger();
        // Nothing has run the event loop since the trigger, so the result can only arrive after
        // the actions are gone. The work queue and the shelf live on until cleanup().
        actions.reset();
        QTRY_COMPARE(shelf->items().size(), 2);
        QCOMPARE(fileNames(shelf->items()), (QStringList{"a.png", "a.heic"}));
    }

    // In the last row nothing is recognized, so the clipboard must keep the "before" that the test
    // put there.
    void copyText_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("copied");
        QTest::addColumn<QString>("note");
        QTest::newRow("one word") << QStringList{"Hello"} << "Hello"
                                  << "1 word copied";
        QTest::newRow("three lines") << QStringList{"Meeting moved", "to Thursday", "Room 42"}
                                     << "Meeting moved\nto Thursday\nRoom 42"
                                     << "6 words copied";
        QTest::newRow("nothing") << QStringList{} << "before"
                                 << "No text found";
    }

    void copyText()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, copied);
        QFETCH(QString, note);
        auto* before = new QMimeData;
        before->setText(QStringLiteral("before"));
        pasteboard.write(before);
        // The recognizer answers with what is set here, so it must be filled before copyText() is
        // called.
        text.text = lines;
        const ShelfItem item = shelve({image("a.png")}).first();
        actions->copyText(item);
        // Unlike a conversion, reading shows no "Working…" note.
        QCOMPARE(actions->note(item.id), std::nullopt); // nothing shows while it reads
        QTRY_COMPARE(actions->note(item.id), note);
        QCOMPARE(clipboardText(), copied);
        // Plain text has to be the only format offered.
        QCOMPARE(pasteboard.contents()->formats(), QStringList{QStringLiteral("text/plain")});
        clock.advance(1800ms);
        QCOMPARE(actions->note(item.id), std::nullopt);
    }

    // The payload is copied in full; the note leaves out every "https://".
    void scanQR()
    {
        const QString payload = QStringLiteral("https://example.org/a?b=https://c");
        const QString file = path(QStringLiteral("code.png"));
        // Needs the qrencode program on the PATH. QProcess::execute returns -2 when it cannot be
        // started, so a missing tool fails here and not later as an unread code.
        QCOMPARE(
            QProcess::execute(QStringLiteral("qrencode"), {QStringLiteral("-o"), file, QStringLiteral("-s"),
                                                           QStringLiteral("6"), payload}),
            0);
        const ShelfItem item = shelve({file}).first();
        actions->scanQR(item);
        QTRY_COMPARE(actions->note(item.id), QStringLiteral("example.org/a?b=c copied"));
        QCOMPARE(clipboardText(), payload);

        // The new file goes in front of code.png, so first() is the plain picture.
        const ShelfItem none = shelve({image("plain.png")}).first();
        actions->scanQR(none);
        QTRY_COMPARE(actions->note(none.id), QStringLiteral("No QR code found"));
        // Finding no code leaves the earlier payload on the clipboard.
        QCOMPARE(clipboardText(), payload);
    }

    void readingOutlivesItsTab()
    {
        text.text = {QStringLiteral("kept")};
        const ShelfItem item = shelve({image("a.png")}).first();
        actions->copyText(item);
        // Reset before the event loop has run, so the text must reach the clipboard without the
        // actions. With them gone there is no note to ask for, and only the clipboard can show the
        // result.
        actions.reset();
        QTRY_COMPARE(clipboardText(), QStringLiteral("kept"));
    }
};

// The moc include after this covers both Q_OBJECT classes defined in this source file, the fake
// file manager and the test.
KESTRUM_TEST_MAIN(ShelfTileActionsTest)
#include "tst_shelftileactions.moc"
