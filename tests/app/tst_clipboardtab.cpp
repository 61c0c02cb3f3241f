/*
 * Drives the clipboard tab of the running app from outside: text, files and pictures are copied
 * with another program, then searched, named, starred, picked, cleared and paused with real keys
 * and clicks. Results are checked in the pane, in the store, on disk and in what another program
 * can paste. The app's timers and animations run on a manual clock, so watch() and settle() have
 * to move time forward, while X traffic still needs real waiting. All tests share one app and its
 * history, and later ones build on the clips that earlier ones leave.
 */
#include "DesktopInput.h"
#include "FakeColorSampler.h"
#include "FakeScreenCapture.h"
#include "LaunchedApp.h"
#include "ManualClock.h"
#include "PrivateBus.h"
#include "TestMain.h"
#include "XClip.h"
#include "app/AppDelegate.h"
#include "clipboard/ClipDelegate.h"
#include "clipboard/ClipField.h"
#include "clipboard/ClipListView.h"
#include "clipboard/ClipRow.h"
#include "clipboard/ClipSearchBar.h"
#include "clipboard/ClipThumbs.h"
#include "clipboard/ClipboardPane.h"
#include "clipboard/ClipboardPrivacy.h"
#include "clipboard/ClipboardStore.h"
#include "clipboard/PasteboardWatcher.h"
#include "clipboard/PauseButton.h"
#include "clipboard/PausedNotice.h"
#include "clipboard/PickBar.h"
#include "clipboard/SectionLabel.h"
#include "core/Storage.h"
#include "notch/NotchModel.h"
#include "shell/NotchPanel.h"
#include "shell/NotchWindowController.h"
#include "ui/ChipButton.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {

bool key(const QString& keys)
{
    return DesktopInput::keys({keys});
}

// The panel lets clicks through until the pointer watch has seen the pointer over it.
bool clickAt(QPoint point, int button = 1)
{
    if (!DesktopInput::pointerTo(point))
        return false;
    // Real time for the pointer watch to notice the move; a click sent at once could go through to
    // the window below.
    QTest::qWait(80);
    return DesktopInput::click(button);
}

// A plain picture with a white diagonal from the top left towards the bottom right. At 240 by 160
// the line is at y = 120 * 160 / 240 = 80 for x = 120, so a check at (120, 20) meets the plain
// colour. The integer division keeps y below the height.
QByteArray png(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    for (int x = 0; x < size.width(); ++x)
        image.setPixelColor(x, x * size.height() / size.width(), Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage screenshot(const QString& name)
{
    return DesktopInput::screenshot(QStringLiteral("clipboard-") + name);
}

// A missing, unreadable or half-written file gives an empty array, so a caller that polls simply
// finds nothing yet.
QJsonArray historyOnDisk()
{
    QFile file(Storage::path(ClipboardStore::file));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).array();
}

} // namespace

// The clipboard tab in the real notch under the test's own X server, driven with the keyboard
// and the pointer as a user would.
class ClipboardTabTest : public QObject
{
    Q_OBJECT

    PrivateBus m_bus;
    // Declared before the app, which gets a pointer to it, so that it outlives the app when the
    // members are destroyed.
    ManualClock m_clock;
    std::unique_ptr<AppDelegate> m_app;

    NotchModel& model() { return m_app->notch()->model(); }
    ClipboardStore& store() { return m_app->clipboard(); }
    // Looked up on each call because the pane exists only while the tab is open. It is null
    // otherwise, so wait for it before using list(), and do not keep the pointer across close().
    ClipboardPane* pane() { return m_app->notch()->panel().findChild<ClipboardPane*>(); }
    ClipListView& list() { return *pane()->listView(); }

    // Scrolls the row into sight, as the user would with the wheel.
    void reveal(int row)
    {
        // `row` is a row of the model, which counts the section headers too; it is not a clip's
        // position.
        list().scrollTo(pane()->list().index(row));
        QCoreApplication::processEvents();
    }

    // The middle of a clip's row on screen, scrolled into sight.
    QPoint onScreen(qsizetype position, double x = -1)
    {
        reveal(pane()->list().row(position));
        // Read after reveal(), since scrolling changes where the row lies. row() turns the clip's
        // position, which leaves out headers, into the model's row.
        const QRect rect = list().visualRect(pane()->list().index(pane()->list().row(position)));
        // A negative x means the default, 140 pixels in from the left edge, which lands on the
        // clip's text area; any other x is counted from that edge. For a row starting at 0, x = -1
        // gives 140 and x = 20 gives 20.
        const QPoint at(x < 0 ? rect.left() + 140 : rect.left() + int(x), rect.center().y());
        return list().viewport()->mapToGlobal(at);
    }

    // The star sits at the right end of the row, so half its width in from that edge is its
    // middle.
    QPoint starOf(qsizetype position)
    {
        reveal(pane()->list().row(position));
        const QRect rect = list().visualRect(pane()->list().index(pane()->list().row(position)));
        return list().viewport()->mapToGlobal(QPoint(rect.right() - ClipRow::kStar / 2, rect.center().y()));
    }

    // Looks for the section's header row, scrolls to it and returns the middle of the action with
    // that title. The titles depend on the pane's state, so call this just before the click. If
    // there is no such section or title the result is the point (0, 0), and the wait after the
    // click then fails.
    QPoint actionOnScreen(ClipListModel::Section section, const QString& title)
    {
        const ClipListModel& clips = pane()->list();
        for (int row = 0; row < clips.rowCount(); ++row) {
            if (clips.header(row) != section)
                continue;
            reveal(row);
            const SectionLabel& label = clips.label(section);
            // The rectangles come in the order of label.actions, so one index serves both.
            const QList<QRectF> rects = label.actionRects(QRectF(list().visualRect(clips.index(row))));
            for (int i = 0; i < label.actions.size(); ++i) {
                if (label.actions.at(i).title == title)
                    return list().viewport()->mapToGlobal(rects.at(i).center().toPoint());
            }
        }
        return {};
    }

    // One turn of the clipboard watch: the poll sees the change, the read follows.
    void watch()
    {
        // Two separate steps, with events handled in between: the read is timed from the moment
        // the poll notices the change, so its delay cannot be used up in advance.
        m_clock.advance(PasteboardWatcher::pollInterval);
        QCoreApplication::processEvents();
        m_clock.advance(PasteboardWatcher::readDelay);
        QCoreApplication::processEvents();
    }

    void copyElsewhere(const QByteArray& bytes, const QString& target = QString())
    {
        QVERIFY(XClip::copy(bytes, target));
        // Real waiting, because the news comes from the X server and the manual clock has no
        // influence on that.
        QTest::qWait(100); // the clipboard's change reaches Qt
        watch();
    }

    // The notch's animations run on the test's clock: this lets them finish.
    void settle()
    {
        // Fifty frames of 16 ms are 800 ms of the app's time. They are taken one by one so that
        // each animation step is handled as it would be on a screen.
        for (int i = 0; i < 50; ++i) {
            m_clock.advance(16ms);
            QCoreApplication::processEvents();
        }
        // A little real time for what does not follow the manual clock, such as the window's new
        // content reaching the X server.
        QTest::qWait(30);
    }

    // Returns once the search field has the focus and the panel is the active window; text typed
    // earlier would be lost or go to another window.
    void openWithShortcut()
    {
        QVERIFY(key(QStringLiteral("ctrl+alt+v")));
        QTRY_COMPARE(model().state(), NotchState::open);
        QTRY_VERIFY(pane());
        QTRY_VERIFY(pane()->searchField()->hasFocus());
        QTRY_VERIFY(m_app->notch()->panel().isActiveWindow());
        settle();
    }

    void close()
    {
        model().forceClose();
        settle();
        // The pane goes away only after the closing animation, hence settle() before this.
        QTRY_VERIFY(!pane());
    }

    // Gives null when no clip has this text, which is what QTRY_VERIFY waits on. The comparison is
    // exact, and the first match wins.
    const Clip* withText(const QString& text)
    {
        for (const Clip& clip : store().clips()) {
            if (clip.text == text)
                return &clip;
        }
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_bus.start());
        AppPlatform platform = testPlatform();
        platform.colorSampler = [] { return new FakeColorSampler; };
        platform.screenCapture = std::make_unique<FakeScreenCapture>();
        platform.clock = &m_clock;
        QVERIFY(launch(m_app, std::move(platform)));
        // Away from the notch, so that hovering plays no part.
        QVERIFY(DesktopInput::pointerTo(QPoint(200, 700)));
        // The order matters: new clips go to the top, so "meeting room B", copied last, ends up
        // first. The texts differ from each other, which is why five clips are expected.
        for (const QString& text :
             {QStringLiteral("meeting notes for Tuesday"), QStringLiteral("#1e90ff"),
              QStringLiteral("https://example.org/recipes"), QStringLiteral("flight number LH 1234"),
              QStringLiteral("meeting room B")}) {
            copyElsewhere(text.toUtf8());
        }
        QTRY_COMPARE(store().clips().size(), 5);
    }
    void cleanupTestCase() { m_app.reset(); }
    // A test may leave the notch open, by plan or by failing halfway; openWithShortcut() in the
    // next one needs it closed.
    void cleanup()
    {
        if (model().state() == NotchState::open)
            close();
    }

    void typingFiltersAndReturnCopiesTheSelection()
    {
        openWithShortcut();
        QVERIFY(DesktopInput::type(QStringLiteral("meet")));
        QTRY_COMPARE(pane()->searchField()->text(), QStringLiteral("meet"));
        // Two of the five clips contain "meet". The newer one comes first, so the notes for
        // Tuesday are at position 1.
        QCOMPARE(pane()->list().visibleCount(), 2);
        QCOMPARE(pane()->list().clip(0).text, QStringLiteral("meeting room B"));
        // The first Down goes from no selection to position 0, the second to position 1.
        QVERIFY(key(QStringLiteral("Down")));
        QVERIFY(key(QStringLiteral("Down")));
        QTRY_COMPARE(pane()->state().selected, std::optional<qsizetype>(1));
        settle();
        screenshot(QStringLiteral("search-selected.png"));
        QVERIFY(key(QStringLiteral("Return")));
        QTRY_COMPARE(XClip::paste(), QByteArray("meeting notes for Tuesday"));
        // The copied clip went to the top; the row at the selection says "Copied".
        QTRY_VERIFY(pane()->state().flashed);
        QCOMPARE(pane()->list().clip(0).text, QStringLiteral("meeting notes for Tuesday"));
        // Compared by id and not by position, since copying has just moved the clip to the top.
        QCOMPARE(pane()->state().flashed, pane()->list().clip(0).id);
        const QModelIndex row = pane()->list().index(pane()->list().row(0));
        QCOMPARE(pane()->delegate()->row(row, false).trailingText(), QStringLiteral("Copied"));
        settle();
        screenshot(QStringLiteral("copied.png"));
        // Not recorded again as a new copy.
        watch();
        // The app's own copy changes the clipboard as well, and the turn of the watch above had
        // the chance to see it. A sixth clip would mean that it took this for somebody else's
        // copy.
        QCOMPARE(store().clips().size(), 5);

        // Alt+2 copies the second clip shown.
        const QString second = pane()->list().clip(1).text;
        // The expected text was read beforehand, because copying a clip changes the order of the
        // list.
        QVERIFY(key(QStringLiteral("alt+2")));
        QTRY_COMPARE(XClip::paste(), second.toUtf8());

        // No clip contains these letters, so the list is empty whatever the field held before.
        QVERIFY(DesktopInput::type(QStringLiteral("zzz")));
        QTRY_COMPARE(pane()->list().visibleCount(), 0);
        QTRY_VERIFY(pane()->emptyLabel()->isVisible());
        settle();
        screenshot(QStringLiteral("nothing-matches.png"));
        // Escape closes the notch, also while the search types.
        QVERIFY(key(QStringLiteral("Escape")));
        QTRY_VERIFY(model().state() != NotchState::open);
        settle();
    }

    void aClipNamedFromItsMenu()
    {
        openWithShortcut();
        const qsizetype at = pane()->list().visibleCount() - 1; // the oldest, at the bottom of the list
        const QString text = pane()->list().clip(at).text;
        // The second clip shown, or the only one: with five clips `at` is 4 and min(4, 1) is 1;
        // with a single clip both are 0.
        QVERIFY(clickAt(onScreen(qMin<qsizetype>(at, 1)), 3));
        QMenu* menu = nullptr;
        // The menu is searched for again on each poll, since it is created only after the click
        // has been handled.
        QTRY_VERIFY((menu = pane()->findChild<QMenu*>()) && menu->isVisible());
        QAction* name = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("Name\u2026"))
                name = action;
        }
        QVERIFY(name);
        // Remembered before the naming, which moves the clip to another position.
        const QString named = pane()->list().clip(qMin<qsizetype>(at, 1)).text;
        QVERIFY(clickAt(menu->mapToGlobal(menu->actionGeometry(name).center())));
        QTRY_VERIFY(pane()->nameField()->isVisible());
        QTRY_VERIFY(pane()->nameField()->hasFocus());
        // The model knows that a name is being typed; the check after Return makes sure that this
        // ends along with the field.
        QVERIFY(model().typing());
        QVERIFY(DesktopInput::type(QStringLiteral("Trip")));
        QTRY_COMPARE(pane()->nameField()->text(), QStringLiteral("Trip"));
        settle();
        screenshot(QStringLiteral("naming.png"));
        QVERIFY(key(QStringLiteral("Return")));
        QTRY_VERIFY(!pane()->nameField()->isVisible());
        QVERIFY(!model().typing());

        const Clip* clip = withText(named);
        QVERIFY(clip);
        QCOMPARE(clip->name, std::optional(QStringLiteral("Trip")));
        // Giving a name also saves the clip, although its star was not touched.
        QVERIFY(clip->saved);
        QCOMPARE(pane()->list().clip(0).id, clip->id); // first under "Saved for later"
        // Reads the file anew on each call, so that polling sees a later write. Name and saved
        // flag have to be in the same entry.
        const auto onDisk = [&] {
            bool found = false;
            for (const QJsonValue& value : historyOnDisk()) {
                const QJsonObject object = value.toObject();
                if (object.value(QStringLiteral("text")).toString() == named)
                    found = object.value(QStringLiteral("name")).toString() == QStringLiteral("Trip") &&
                            object.value(QStringLiteral("saved")).toBool();
            }
            return found;
        };
        QTRY_VERIFY(onDisk()); // the history's own thread writes it a moment later
        (void)text;
    }

    void theStarSavesAndDeleteRemovesAnImageWithItsFile()
    {
        // Files copied in a file manager: one picture in its folder, and three files.
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("Holiday"))));
        const QString shot = dir.filePath(QStringLiteral("Holiday/beach.png"));
        QFile picture(shot);
        QVERIFY(picture.open(QIODevice::WriteOnly));
        picture.write(png(QSize(300, 200), QColor(40, 150, 220)));
        // Closed so that the whole picture is on disk before the app hears about the file.
        picture.close();
        copyElsewhere(QUrl::fromLocalFile(shot).toEncoded() + "\r\n", QStringLiteral("text/uri-list"));
        QTRY_VERIFY(withText(QStringLiteral("beach.png")));
        QByteArray three;
        for (const char* name : {"a.txt", "b.pdf", "c.zip"})
            three += QUrl::fromLocalFile(dir.filePath(QLatin1String(name))).toEncoded() + "\r\n";
        // These three files are never created; the clip's text is made from the names in the list.
        // Each entry ends in CRLF, as text/uri-list requires.
        copyElsewhere(three, QStringLiteral("text/uri-list"));
        QTRY_VERIFY(withText(QStringLiteral("3 files: a.txt, b.pdf, c.zip")));
        copyElsewhere(png(QSize(240, 160), QColor(230, 120, 40)), QStringLiteral("image/png"));
        QTRY_VERIFY(withText(QStringLiteral("Image 240 \u00D7 160")));
        // Worked out now, because the path is needed once more after the clip has been deleted.
        const QString pngPath = ClipboardStore::imagePath(*withText(QStringLiteral("Image 240 \u00D7 160")));
        QVERIFY(QFile::exists(pngPath));
        // Copied back, the picture reaches another program as the PNG that was saved, and
        // converted for one that asks for another format.
        QVERIFY(store().copy(*withText(QStringLiteral("Image 240 \u00D7 160"))));
        QFile file(pngPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Byte for byte the same as the file, so the PNG is passed on without being encoded again.
        QCOMPARE(XClip::paste(QStringLiteral("image/png")), file.readAll());
        const QImage converted = QImage::fromData(XClip::paste(QStringLiteral("image/bmp")), "BMP");
        QCOMPARE(converted.size(), QSize(240, 160));
        // The white line passes x = 120 at y = 80, so (120, 20) has the plain colour. BMP loses
        // nothing, which allows an exact comparison.
        QCOMPARE(converted.pixelColor(120, 20), QColor(230, 120, 40));
        openWithShortcut();

        // The star of a recent text clip.
        const qsizetype saved = pane()->list().savedCount();
        const qsizetype link = [this] {
            for (qsizetype i = 0; i < pane()->list().visibleCount(); ++i) {
                if (pane()->list().clip(i).text == QStringLiteral("https://example.org/recipes"))
                    return i;
            }
            return qsizetype(-1);
        }();
        // Saved clips come first in the list, so a position from `saved` on is a recent clip. This
        // also rejects the -1 that stands for not found.
        QVERIFY(link >= saved);
        QVERIFY(DesktopInput::pointerTo(onScreen(link)));
        QVERIFY(clickAt(starOf(link)));
        QTRY_VERIFY(withText(QStringLiteral("https://example.org/recipes"))->saved);
        QCOMPARE(pane()->list().savedCount(), saved + 1);

        // The pictures arrive, drawn in their rows.
        const Clip image = *withText(QStringLiteral("Image 240 \u00D7 160"));
        // The thumbnails are loaded in the background, so they are waited for before the
        // screenshots are taken.
        QTRY_VERIFY(ClipThumbs::shared().image(image));
        QTRY_VERIFY(ClipThumbs::shared().fileImage(*withText(QStringLiteral("beach.png"))));
        QVERIFY(DesktopInput::pointerTo(QPoint(200, 700)));
        list().scrollToTop();
        settle();
        screenshot(QStringLiteral("kinds.png"));
        list().scrollToBottom();
        settle();
        screenshot(QStringLiteral("kinds-end.png"));

        // Searched for only now, since starring the link above has reordered the list.
        qsizetype position = -1;
        for (qsizetype i = 0; i < pane()->list().visibleCount(); ++i) {
            if (pane()->list().clip(i).id == image.id)
                position = i;
        }
        QVERIFY(position >= 0);
        // On screen its row shows the picture itself.
        const QModelIndex row = pane()->list().index(pane()->list().row(position));
        reveal(row.row());
        settle();
        const QRectF icon = pane()->delegate()->row(row, false).layout(QRectF(list().visualRect(row))).icon;
        // Four pixels to the left and down from the middle, because the white diagonal runs
        // through the middle itself.
        const QPoint middle = list().viewport()->mapToGlobal(icon.center().toPoint() + QPoint(-4, 4));
        // The screenshot covers the screen from its origin, so a global point serves directly as a
        // pixel position.
        const QColor shown = screenshot(QStringLiteral("thumbnail.png")).pixelColor(middle);
        // Scaling and blending may shift the colour slightly, so each channel may be off by up to
        // 11: red passes from 219 to 241.
        QVERIFY2(qAbs(shown.red() - 230) < 12 && qAbs(shown.green() - 120) < 12 &&
                     qAbs(shown.blue() - 40) < 12,
                 qPrintable(shown.name()));

        // Its menu's "Delete" takes the clip and its PNG.
        QVERIFY(clickAt(onScreen(position), 3));
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = pane()->findChild<QMenu*>()) && menu->isVisible());
        QAction* remove = menu->actions().last();
        QCOMPARE(remove->text(), QStringLiteral("Delete"));
        QVERIFY(clickAt(menu->mapToGlobal(menu->actionGeometry(remove).center())));
        QTRY_VERIFY(!withText(QStringLiteral("Image 240 \u00D7 160")));
        // Checked without waiting: the file has to be gone by the time the clip has left the
        // store.
        QVERIFY(!QFile::exists(pngPath));
    }

    // Needs the history the earlier tests leave: the saved section must exist for its "Select" to
    // be there, and at least two recent clips must follow it.
    void pickModeAndTheClearConfirmation()
    {
        openWithShortcut();
        QVERIFY(clickAt(actionOnScreen(ClipListModel::Section::saved, QStringLiteral("Select"))));
        QTRY_VERIFY(pane()->state().picking);
        settle(); // the pick bar has pushed the list down
        // The number of saved clips is also the position of the first recent one, so both clicks
        // below land on recent clips.
        const qsizetype saved = pane()->list().savedCount();
        QVERIFY(clickAt(onScreen(saved)));
        QTRY_COMPARE(pane()->pickBar()->label(), QStringLiteral("1 selected"));
        QVERIFY(clickAt(onScreen(saved + 1)));
        QTRY_COMPARE(pane()->pickBar()->label(), QStringLiteral("2 selected"));
        QVERIFY(DesktopInput::pointerTo(QPoint(200, 700)));
        settle();
        screenshot(QStringLiteral("picking.png"));
        QVERIFY(clickAt(
            pane()->pickBar()->doneButton()->mapToGlobal(pane()->pickBar()->doneButton()->rect().center())));
        QTRY_VERIFY(!pane()->state().picking);

        QVERIFY(clickAt(actionOnScreen(ClipListModel::Section::recent, QStringLiteral("Clear"))));
        // The first click on "Clear" only asks. The header then shows another title, which is why
        // the second click looks for clearTitle().
        QTRY_VERIFY(pane()->clearAsked());
        QVERIFY(DesktopInput::pointerTo(QPoint(200, 700)));
        settle();
        screenshot(QStringLiteral("clear-confirmation.png"));
        // Counted before confirming: clearing may take the recent clips only, so exactly this many
        // have to remain.
        const qsizetype kept = store().saved().size();
        QVERIFY(clickAt(actionOnScreen(ClipListModel::Section::recent, pane()->clearTitle())));
        QTRY_COMPARE(store().clips().size(), kept);
        QVERIFY(store().recent().isEmpty());
    }

    void pausedCopiesAreNeverRecorded()
    {
        openWithShortcut();
        PauseButton* pause = pane()->searchBar()->pauseButton();
        QVERIFY(clickAt(pause->mapToGlobal(pause->rect().center())));
        QTRY_VERIFY(m_app->privacy().paused());
        QTRY_VERIFY(pane()->pausedNotice()->isVisible());
        QVERIFY(DesktopInput::pointerTo(QPoint(200, 700)));
        settle();
        screenshot(QStringLiteral("paused.png"));

        const qsizetype before = store().clips().size();
        copyElsewhere("a secret copied while paused");
        // copyElsewhere() has already run a full turn of the watch, so an unchanged count means
        // the copy was passed over and is not merely late.
        QCOMPARE(store().clips().size(), before);

        QPushButton* resume = pane()->pausedNotice()->resumeButton();
        QVERIFY(clickAt(resume->mapToGlobal(resume->rect().center())));
        QTRY_VERIFY(!m_app->privacy().paused());
        QTRY_VERIFY(!pane()->pausedNotice()->isVisible());
        copyElsewhere("copied after resuming");
        QTRY_VERIFY(withText(QStringLiteral("copied after resuming")));
        // Resuming must not pick up afterwards what was copied during the pause.
        QVERIFY(!withText(QStringLiteral("a secret copied while paused")));
        // Saved clips fill the positions from 0 to savedCount() - 1, so this is the newest recent
        // clip.
        QCOMPARE(pane()->list().clip(pane()->list().savedCount()).text,
                 QStringLiteral("copied after resuming"));
    }
};

KESTRUM_TEST_MAIN_X11(ClipboardTabTest)
#include "tst_clipboardtab.moc"
