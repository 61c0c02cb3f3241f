/*
 * Drives a real clipboard store from real X selections: a copy comes from xclip or from a second X
 * connection in this process and reaches the store through QtPasteboard. Arrival is waited for in
 * real time, but polling and the read delay run on a manual clock. The usual sequence is to note
 * changeCount(), copy, wait until the count differs, advance the clock, then compare the stored
 * clips. The pasteboard lives for the whole run, so tests compare its count with an earlier value,
 * while files, privacy and store are made afresh before each test.
 */
#include "FakeWorkspace.h"
#include "ManualClock.h"
#include "TestMain.h"
#include "XClip.h"
#include "clipboard/ClipboardStore.h"
#include "clipboard/PasteboardWatcher.h"
#include "core/Storage.h"
#include "platform/QtPasteboard.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryFile>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <thread>

using namespace std::chrono_literals;

namespace {

using Targets = QList<std::pair<QByteArray, QByteArray>>;

// Another X client that takes the CLIPBOARD selection and serves the given targets, as an
// application does after a copy. It answers on its own connection and thread until released.
class ClipboardOwner
{
public:
    // Atoms and offered data are all set up before the thread starts and not changed afterwards,
    // which lets serve() read them without a lock. Ownership has only been requested on return, so
    // callers still wait for the pasteboard's count to move.
    explicit ClipboardOwner(const Targets& targets)
    {
        m_connection = xcb_connect(nullptr, nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        // The window is never mapped. It exists to own the selection and to give events an
        // address.
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        m_targets = atom("TARGETS");
        m_quit = atom("KESTRUM_TEST_QUIT");
        for (const auto& [name, bytes] : targets)
            m_offered.append({atom(name), bytes});
        xcb_set_selection_owner(m_connection, m_window, atom("CLIPBOARD"), XCB_CURRENT_TIME);
        xcb_flush(m_connection);
        m_thread = std::thread([this] { serve(); });
    }

    ~ClipboardOwner()
    {
        // The thread blocks in xcb_wait_for_event(), so a flag alone would not wake it. An event
        // sent with an empty mask goes to the client that created the window, which here is this
        // same connection.
        xcb_client_message_event_t quit{};
        quit.response_type = XCB_CLIENT_MESSAGE;
        quit.format = 32;
        quit.window = m_window;
        quit.type = m_quit;
        xcb_send_event(m_connection, 0, m_window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&quit));
        xcb_flush(m_connection);
        // The thread uses the connection until it returns, so the join has to come before the
        // disconnect. Disconnecting destroys the window and thereby gives up the selection if it
        // is still held.
        m_thread.join();
        xcb_disconnect(m_connection);
    }

private:
    // The 0 asks the server to create the atom if it does not exist yet. A failed request gives
    // XCB_NONE; the reply is malloc'ed by xcb and belongs to the caller.
    xcb_atom_t atom(const QByteArray& name)
    {
        auto* reply = xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, name.size(), name.constData()),
                                            nullptr);
        const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return atom;
    }

    void serve()
    {
        // A null event means the connection has failed, which ends the loop as well.
        while (xcb_generic_event_t* event = xcb_wait_for_event(m_connection)) {
            // The server sets the top bit on events made by xcb_send_event(). The quit message is
            // one, so it arrives as 33 + 128 = 161 and would not equal XCB_CLIENT_MESSAGE (33)
            // without the mask.
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CLIENT_MESSAGE && reinterpret_cast<xcb_client_message_event_t*>(event)->type == m_quit) {
                std::free(event);
                return;
            }
            if (type == XCB_SELECTION_REQUEST)
                answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
            std::free(event);
        }
    }

    // Follows the selection protocol: store the data as a property on the requestor's window, then
    // notify it. Requests on one connection are handled in order, so the property is in place when
    // the notice arrives.
    void answer(const xcb_selection_request_event_t& request)
    {
        // Old clients may send no property; the convention is then to use the target atom as the
        // property's name.
        xcb_atom_t property = request.property ? request.property : request.target;
        if (request.target == m_targets) {
            // TARGETS names itself as well as the offers, so two offered types give a list of
            // three atoms.
            QList<xcb_atom_t> atoms{m_targets};
            for (const auto& offered : m_offered)
                atoms.append(offered.first);
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                                atoms.size(), atoms.constData());
        } else {
            // Format 8 makes the length a byte count. A type offered with an empty value still
            // gets a property of length zero, which differs from a refusal. The data goes out in
            // one piece, so it has to fit into a single X request.
            const auto offered = std::find_if(m_offered.cbegin(), m_offered.cend(),
                                              [&](const auto& entry) { return entry.first == request.target; });
            // A notice with no property tells the requestor that this target is not available.
            if (offered == m_offered.cend())
                property = XCB_NONE;
            else
                xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, property, request.target,
                                    8, offered->second.size(), offered->second.constData());
        }
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = property;
        xcb_send_event(m_connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
        xcb_flush(m_connection);
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_window;
    xcb_atom_t m_targets;
    xcb_atom_t m_quit;
    // Each offered type with its bytes, in the order in which TARGETS lists them.
    QList<std::pair<xcb_atom_t, QByteArray>> m_offered;
    std::thread m_thread;
};

// A failed QVERIFY marks the test as failed but returns only from this helper; the caller carries
// on to its wait.
void xclip(const QByteArray& bytes, const QString& target = QString())
{
    QVERIFY(XClip::copy(bytes, target));
}

// The size of 3 by 2 is what the expected "Image 3 × 2" texts refer to. One corner pixel differs,
// so a flipped or mirrored picture would not compare equal. Tests call this again to get the
// expected bytes, so equal arguments must encode equally.
QByteArray image(const char* format, QRgb color = qRgb(250, 20, 30))
{
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(color);
    picture.setPixel(0, 0, qRgb(1, 2, 3));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

// A file that cannot be opened gives an empty array, which then fails the caller's comparison.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

RunningApp app(const QString& id)
{
    return RunningApp{id, id, 4000};
}

} // namespace

// Lets the type be a test data column. The alias is needed because the comma inside the pair would
// split the macro's argument.
Q_DECLARE_METATYPE(Targets)

class ClipboardWatcherTest : public QObject
{
    Q_OBJECT

    ManualClock clock;
    FakeWorkspace workspace;
    std::unique_ptr<ClipboardPrivacy> privacy;
    std::unique_ptr<QtPasteboard> pasteboard;
    // Built on privacy and pasteboard, so it is declared after them and is destroyed first.
    std::unique_ptr<ClipboardStore> store;
    std::unique_ptr<ClipboardOwner> owner;

    // Waits for X to tell us of the copy, then lets the watcher see and read it.
    void settle(qint64 before)
    {
        // The wait runs the event loop, which lets Qt receive the X notification, while the manual
        // clock stands still.
        QTRY_VERIFY_WITH_TIMEOUT(pasteboard->changeCount() != before, 5000);
        // One step spans both waits: the poll falls due within it, and so does the read that the
        // poll schedules.
        clock.advance(PasteboardWatcher::pollInterval + PasteboardWatcher::readDelay);
    }

    QStringList clipTexts() const
    {
        QStringList list;
        for (const Clip& clip : store->clips())
            list.append(clip.text);
        return list;
    }

private Q_SLOTS:
    void initTestCase() { pasteboard = std::make_unique<QtPasteboard>(); }

    void init()
    {
        // The old store goes first, before its files are removed and before the privacy object it
        // was built on is replaced. The new one then finds nothing saved.
        store.reset();
        QFile::remove(Storage::path(ClipboardStore::file));
        QDir(ClipboardStore::imageFolder()).removeRecursively();
        // An ordinary program in front, so copies are recorded unless a test changes this.
        workspace.front = app(QStringLiteral("org.gnome.TextEditor"));
        privacy = std::make_unique<ClipboardPrivacy>(workspace, clock);
        store = std::make_unique<ClipboardStore>(*privacy, *pasteboard, clock);
    }

    // The clipboard is taken back before the other program goes, so that its leaving (or
    // xclip's) is no change the next test would see.
    void cleanup()
    {
        pasteboard->write(new QMimeData);
        owner.reset();
    }

    void aCopyElsewhereIsRecordedOnceAfterTheDelay()
    {
        const qint64 before = pasteboard->changeCount();
        xclip("  copied in another program\n");
        QTRY_VERIFY_WITH_TIMEOUT(pasteboard->changeCount() != before, 5000);
        // The clock has not moved since init() built the store, so the first poll is due at
        // exactly pollInterval. Stopping 1 ms short of each deadline pins down both edges.
        clock.advance(PasteboardWatcher::pollInterval - 1ms);
        clock.advance(1ms); // the poll sees it
        clock.advance(PasteboardWatcher::readDelay - 1ms);
        QVERIFY(store->clips().isEmpty());
        clock.advance(1ms);
        QCOMPARE(clipTexts(), QStringList{"copied in another program"});
        const QDateTime recorded = store->clips().first().date;
        clock.advance(10s);
        QCOMPARE(store->clips().size(), 1);
        // The date is checked too, because recording the same text again could leave the count at
        // one.
        QCOMPARE(store->clips().first().date, recorded);
    }

    void whatWasThereAtStartIsNotRecorded()
    {
        // No store exists while this copy arrives, so the next one must take the current change
        // count as its starting point. The second copy shows that it is watching and not merely
        // silent.
        store.reset();
        const qint64 before = pasteboard->changeCount();
        xclip("there before the start");
        QTRY_VERIFY_WITH_TIMEOUT(pasteboard->changeCount() != before, 5000);
        store = std::make_unique<ClipboardStore>(*privacy, *pasteboard, clock);
        clock.advance(5s);
        QVERIFY(store->clips().isEmpty());
        const qint64 next = pasteboard->changeCount();
        xclip("the first copy after the start");
        settle(next);
        QCOMPARE(clipTexts(), QStringList{"the first copy after the start"});
    }

    // The limit counts characters as a reader sees them, after trimming. The 20,000 emoji are
    // 80,000 UTF-16 units and still pass; the padded row has 20,004 characters and passes once its
    // four outer ones are gone. Text that trims to nothing is not recorded.
    void texts_data()
    {
        QTest::addColumn<QString>("copied");
        QTest::addColumn<bool>("recorded");
        const QString emoji = QStringLiteral("\U0001F44D\U0001F3FD"); // one character, four UTF-16 units
        QTest::newRow("20,000 characters") << QString(20000, QLatin1Char('x')) << true;
        QTest::newRow("20,001 characters") << QString(20001, QLatin1Char('x')) << false;
        QTest::newRow("20,000 after trimming") << " \n" + QString(20000, QLatin1Char('y')) + "\n\n" << true;
        QTest::newRow("20,000 emoji") << emoji.repeated(20000) << true;
        QTest::newRow("20,001 emoji") << emoji.repeated(20001) << false;
        QTest::newRow("spaces and line breaks only") << " \n\t \n" << false;
    }

    void texts()
    {
        QFETCH(QString, copied);
        QFETCH(bool, recorded);
        const qint64 before = pasteboard->changeCount();
        xclip(copied.toUtf8());
        settle(before);
        QCOMPARE(clipTexts(), recorded ? QStringList{copied.trimmed()} : QStringList());
    }

    // For the markers with an empty value, presence alone keeps the copy out. The password manager
    // hint depends on its value: "secret" blocks, "accepted" does not. The text/html row shows
    // that an additional type does no harm by itself.
    void markedCopies_data()
    {
        QTest::addColumn<QByteArray>("marker");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("recorded");
        QTest::newRow("KDE password hint") << QByteArray("x-kde-passwordManagerHint") << QByteArray("secret") << false;
        QTest::newRow("concealed") << QByteArray("org.nspasteboard.ConcealedType") << QByteArray() << false;
        QTest::newRow("transient") << QByteArray("org.nspasteboard.TransientType") << QByteArray() << false;
        QTest::newRow("auto-generated") << QByteArray("org.nspasteboard.AutoGeneratedType") << QByteArray() << false;
        QTest::newRow("1Password's own type") << QByteArray("com.agilebits.onepassword") << QByteArray("x") << false;
        QTest::newRow("KDE hint of another kind") << QByteArray("x-kde-passwordManagerHint") << QByteArray("accepted")
                                                  << true;
        QTest::newRow("no marker") << QByteArray("text/html") << QByteArray("<b>hunter2</b>") << true;
    }

    void markedCopies()
    {
        QFETCH(QByteArray, marker);
        QFETCH(QByteArray, value);
        QFETCH(bool, recorded);
        const qint64 before = pasteboard->changeCount();
        // The text and its marker must be offered in the same copy, while xclip() takes just one
        // target.
        owner = std::make_unique<ClipboardOwner>(Targets{{"UTF8_STRING", "hunter2"}, {marker, value}});
        settle(before);
        QCOMPARE(clipTexts(), recorded ? QStringList{"hunter2"} : QStringList());
    }

    // Files win over an image, and an image over text, but only if usable. A web address in the
    // URI list is no file, and a broken TIFF is no image, so both rows fall back to the text. The
    // first row also shows "%20" decoded to a space in the file name.
    void filesOverImagesOverText_data()
    {
        QTest::addColumn<Targets>("targets");
        QTest::addColumn<QString>("recorded");
        QTest::newRow("files, image and text")
            << Targets{{"text/uri-list", "file:///home/me/a%20b.txt\r\nfile:///home/me/c.png\r\n"},
                       {"image/png", image("PNG")},
                       {"UTF8_STRING", "a b.txt"}}
            << "2 files: a b.txt, c.png";
        QTest::newRow("image and text") << Targets{{"image/png", image("PNG")}, {"UTF8_STRING", "caption"}}
                                        << QStringLiteral("Image 3 \u00D7 2");
        QTest::newRow("web link and text") << Targets{{"text/uri-list", "https://example.com/\r\n"},
                                                      {"UTF8_STRING", "https://example.com/"}}
                                           << "https://example.com/";
        QTest::newRow("image that does not decode, and text")
            << Targets{{"image/tiff", "no picture"}, {"UTF8_STRING", "the text"}} << "the text";
    }

    void filesOverImagesOverText()
    {
        QFETCH(Targets, targets);
        QFETCH(QString, recorded);
        const qint64 before = pasteboard->changeCount();
        owner = std::make_unique<ClipboardOwner>(targets);
        settle(before);
        QCOMPARE(clipTexts(), QStringList{recorded});
    }

    void images_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("PNG") << "image/png" << image("PNG");
        QTest::newRow("BMP") << "image/bmp" << image("BMP");
    }

    void images()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, bytes);
        const qint64 before = pasteboard->changeCount();
        xclip(bytes, type);
        settle(before);
        QCOMPARE(clipTexts(), QStringList{QStringLiteral("Image 3 \u00D7 2")});
        // The comparison above has shown that the clip is an image, which is what allows imageFile
        // to be dereferenced here.
        const QByteArray stored = contents(ClipboardStore::imageFolder() + QLatin1Char('/') + *store->clips().first().imageFile);
        QVERIFY(stored.startsWith("\x89PNG\r\n\x1a\n"));
        // A copied PNG is kept as it came. The BMP is stored as a PNG, so for it only the pixels
        // can be compared.
        if (type == QLatin1String("image/png"))
            QCOMPARE(stored, bytes); // byte for byte
        // The two decoders may pick different pixel formats, so both pictures are brought to the
        // same one first.
        QCOMPARE(QImage::fromData(stored).convertToFormat(QImage::Format_RGB32),
                 QImage::fromData(bytes).convertToFormat(QImage::Format_RGB32));
    }

    void theDecisionIsTakenAtFirstSight()
    {
        // The password manager is in front when the poll sees the copy, and an ordinary editor is
        // by the time of the read. Nothing may be recorded, so the verdict from the poll has to
        // hold. The later copy shows that this verdict applies to that one change only.
        workspace.bringToFront(app(QStringLiteral("org.keepassxc.KeePassXC")));
        clock.advance(5s);
        const qint64 before = pasteboard->changeCount();
        xclip("hunter2");
        QTRY_VERIFY_WITH_TIMEOUT(pasteboard->changeCount() != before, 5000);
        clock.advance(PasteboardWatcher::pollInterval);
        // The user switches away before the read.
        workspace.bringToFront(app(QStringLiteral("org.gnome.TextEditor")));
        clock.advance(5s);
        QVERIFY(store->clips().isEmpty());

        const qint64 next = pasteboard->changeCount();
        xclip("ordinary text");
        settle(next);
        QCOMPARE(clipTexts(), QStringList{"ordinary text"});
    }

    void aCopyBeforeTheReadReplacesTheFirst()
    {
        const qint64 before = pasteboard->changeCount();
        xclip("first");
        QTRY_VERIFY_WITH_TIMEOUT(pasteboard->changeCount() != before, 5000);
        clock.advance(PasteboardWatcher::pollInterval); // seen
        // A new starting value is needed: the count already differs from before, so waiting on
        // that would succeed at once without the second copy.
        const qint64 seen = pasteboard->changeCount();
        xclip("second");
        QTRY_VERIFY_WITH_TIMEOUT(pasteboard->changeCount() != seen, 5000);
        clock.advance(PasteboardWatcher::readDelay); // the read finds a newer change
        QVERIFY(store->clips().isEmpty());
        // The clock now stands at two poll intervals plus one read delay after init(), which
        // leaves room for a second poll and its own full delay.
        clock.advance(PasteboardWatcher::pollInterval);
        QCOMPARE(clipTexts(), QStringList{"second"});
        clock.advance(5s);
        QCOMPARE(clipTexts(), QStringList{"second"});
    }

    // Clips are listed newest first, so the image recorded second is at index 0 and the text at
    // index 1. Copying the older one is the telling case, since recording it again could move it
    // to the front.
    void aCopyBackReachesOtherProgramsAndIsNotRecorded()
    {
        store->record(QStringLiteral("kept text"), true);
        store->recordImage(image("PNG"));
        const QList<Clip> before = store->clips();

        QVERIFY(store->copy(before.at(1)));
        clock.advance(5s);
        QCOMPARE(store->clips(), before); // a saved clip keeps its place: nothing was recorded
        // This process now owns the selection, so the bytes read back are those it serves to
        // another program, not a look at its own state.
        QCOMPARE(XClip::paste(QStringLiteral("UTF8_STRING")), QByteArray("kept text"));

        QVERIFY(store->copy(before.at(0)));
        clock.advance(5s);
        QCOMPARE(store->clips().size(), 2);
        QCOMPARE(XClip::paste(QStringLiteral("image/png")), image("PNG"));
        // The type must be advertised as well, since programs usually read TARGETS before they
        // choose what to request.
        QVERIFY(XClip::paste(QStringLiteral("TARGETS")).contains("image/png"));
    }
};

// The test class is declared in a .cpp file, so its moc code has to be included here, after the
// class.
KESTRUM_TEST_MAIN_X11(ClipboardWatcherTest)
#include "tst_clipboardwatcher.moc"
