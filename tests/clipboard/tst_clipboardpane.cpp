/*
 * Exercises the clipboard tab as a user sees it, with the harness's store, model, privacy setting
 * and manual clock behind it. A typical test records clips in a compact notation, calls open() to
 * build the pane in a window, sends it keys and clicks, then compares the list, the store and the
 * system clipboard. Two ways of counting run through the code: rows include the section headers,
 * while positions count clips alone. The list filters the history in chunks as it scrolls, so
 * tests on a long history scroll to the end before comparing it with a plain scan. Time moves when
 * the clock is advanced, which lets the flash and the clear question be checked to the
 * millisecond.
 */
#include "ClipboardHarness.h"
#include "TestMain.h"
#include "clipboard/ClipDelegate.h"
#include "clipboard/ClipField.h"
#include "clipboard/ClipListView.h"
#include "clipboard/ClipRow.h"
#include "clipboard/ClipSearchBar.h"
#include "clipboard/ClipThumbs.h"
#include "clipboard/ClipboardPane.h"
#include "clipboard/PauseButton.h"
#include "clipboard/PausedNotice.h"
#include "clipboard/PickBar.h"
#include "clipboard/SectionLabel.h"
#include "ui/ChipButton.h"
#include "ui/Theme.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// Encodes a one-colour PNG in memory. Because the fill is uniform, the thumbnail can later be
// checked at a single pixel.
QByteArray pngOf(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The visible list: each clip's text, a star for a saved one.
QStringList shown(const ClipListModel& list)
{
    // Lists what has been filtered so far, in display order. On a long history that is just the
    // first part until scrollToTheEnd() has run.
    QStringList texts;
    for (const Clip& clip : list.visibleClips())
        texts.append(clip.text + (clip.saved ? QStringLiteral("*") : QString()));
    return texts;
}

QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

// Compares channel by channel and allows small differences from scaling and blending: against dark
// cyan (0, 128, 128), the colour (4, 123, 130) still passes because no channel is off by more than
// 6.
bool near(const QColor& a, const QColor& b, int slack = 6)
{
    return qAbs(a.red() - b.red()) <= slack && qAbs(a.green() - b.green()) <= slack &&
           qAbs(a.blue() - b.blue()) <= slack;
}

} // namespace

// The clipboard tab on its own, in a window of the panel's width, on a manual clock.
class ClipboardPaneTest : public QObject, private ClipboardHarness
{
    Q_OBJECT

    std::unique_ptr<ClipThumbs> thumbs;
    // Owns the pane as a child widget. It is declared after the thumbnails the pane points to, so
    // it is destroyed before them.
    std::unique_ptr<QWidget> frame;
    // Not owning: it dangles once the frame is reset, until open() sets it again.
    ClipboardPane* pane = nullptr;

    // The clips, newest last: "t:text", "T:text" (saved), "n:name=text" (named, so saved),
    // "i:WxH" (an image), "f:/a|/b" (files).
    void record(const QStringList& steps)
    {
        for (const QString& step : steps) {
            // Each clip gets its own second, so that newest-first order is never left to a tie.
            clock.advance(1s);
            const QString arg = step.mid(2);
            switch (step.at(0).unicode()) {
            case 't': store->record(arg, false); break;
            case 'T': store->record(arg, true); break;
            case 'n': {
                const QStringList parts = arg.split(QLatin1Char('='));
                store->record(parts.at(1), false);
                // The clip just recorded is at the front of the store, and that is the one to
                // name.
                store->rename(store->clips().first(), parts.at(0));
                break;
            }
            case 'i': {
                const QStringList wh = arg.split(QLatin1Char('x'));
                store->recordImage(pngOf(QSize(wh.at(0).toInt(), wh.at(1).toInt()), Qt::darkCyan));
                break;
            }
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
    }

    void open(bool active = true)
    {
        // Builds a new pane on the current store and model. Clips recorded before this call are
        // there from the start, and ones recorded later reach the pane through the store.
        frame = std::make_unique<QWidget>();
        QPalette black = frame->palette();
        black.setColor(QPalette::Window, Qt::black);
        frame->setPalette(black);
        frame->setAutoFillBackground(true);
        auto* column = new QVBoxLayout(frame.get());
        // The side margins leave the pane 720 - 44 = 676 pixels of width, and the top and bottom
        // ones leave 250 - 34 = 216 of height.
        column->setContentsMargins(22, 14, 22, 20);
        pane = new ClipboardPane(*store, *model, clock, frame.get(), thumbs.get());
        column->addWidget(pane);
        frame->resize(720, 250);
        frame->show();
        if (active) {
            // Keyboard focus and the Alt and Ctrl shortcuts work in an active window, so the test
            // waits until the window system has made it one.
            frame->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        }
    }

    ClipListView& view() { return *pane->listView(); }
    QWidget& rows() { return *pane->listView()->viewport(); }
    ClipField& search() { return *pane->searchField(); }

    // Takes a row number, which counts headers too. clipRect() takes a position among the clips
    // and converts it: with one saved and one recent clip, position 1 comes after two headers.
    QRect rowRect(int row) { return view().visualRect(pane->list().index(row)); }
    QRect clipRect(qsizetype position) { return rowRect(pane->list().row(position)); }

    // The header action titled `title`, clicked where it is drawn.
    bool clickAction(ClipListModel::Section section, const QString& title)
    {
        // Finds the section's header row, asks its label where the actions are drawn within that
        // row, and clicks the middle of the matching one. Returns false if the header does not
        // show or has no action of that title, so callers verify the result.
        const ClipListModel& list = pane->list();
        for (int row = 0; row < list.rowCount(); ++row) {
            if (list.header(row) != section)
                continue;
            const SectionLabel& label = list.label(section);
            const QList<QRectF> rects = label.actionRects(QRectF(rowRect(row)));
            for (int i = 0; i < label.actions.size(); ++i) {
                if (label.actions.at(i).title == title) {
                    QTest::mouseClick(&rows(), Qt::LeftButton, {}, rects.at(i).center().toPoint());
                    return true;
                }
            }
        }
        return false;
    }

    // The actions of a header that shows; {"no header"} when the section has none.
    QStringList actions(ClipListModel::Section section)
    {
        // An empty result therefore means a header that shows without actions, as in pick mode,
        // which is not the same as a section without a header.
        const ClipListModel& list = pane->list();
        if ((section == ClipListModel::Section::saved ? list.savedCount() : list.recentCount()) == 0)
            return {QStringLiteral("no header")};
        QStringList titles;
        for (const SectionLabel::Action& action : pane->list().label(section).actions)
            titles.append(action.title);
        return titles;
    }

    void clickClip(qsizetype position, Qt::MouseButton button = Qt::LeftButton)
    {
        // The point 120 pixels from the left is clear of the kind picture at the start of the row
        // and of the star near its right end, so the click lands on the clip itself.
        const QRect rect = clipRect(position);
        QTest::mouseClick(&rows(), button, {}, QPoint(rect.left() + 120, rect.center().y()));
    }

    void key(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : frame.get();
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }

    void typeInSearch(const QString& text)
    {
        // Sends the text one key at a time, so the list is filtered again after each letter, as in
        // real typing.
        search().setFocus();
        QTest::keyClicks(&search(), text);
    }

    // Scrolls the list to its end, again and again, as far as it goes on growing.
    void scrollToTheEnd()
    {
        // Each jump to the maximum makes the list filter another part, which raises the maximum,
        // so one jump is not enough. The bound on the steps turns a list that never completes into
        // a failed check instead of an endless loop.
        QScrollBar& bar = *view().verticalScrollBar();
        for (int step = 0; step < 1000 && !pane->list().complete(); ++step) {
            bar.setValue(bar.maximum());
            QCoreApplication::processEvents();
        }
        QVERIFY(pane->list().complete());
    }

    // What the tab must show for `query`: every clip that Clip::matches keeps, saved first.
    QStringList plainScan(const QString& query) const
    {
        // A reference result that does without the list model: one pass over the store for saved
        // clips, one for the rest, both in store order.
        QStringList texts;
        for (const bool saved : {true, false}) {
            for (const Clip& clip : store->clips()) {
                if (clip.saved == saved && clip.matches(query))
                    texts.append(clip.text + (clip.saved ? QStringLiteral("*") : QString()));
            }
        }
        return texts;
    }

    // A long history on disk: saved texts in many spellings, some named, files, then recent ones.
    void writeLongHistory()
    {
        // The spellings are picked for awkward matching: accents, a sharp s, a Greek word ending
        // in sigma, a double space, and an emoji made of more than one code point.
        const QStringList words{QStringLiteral("Café"), QStringLiteral("CRÈME"), QStringLiteral("straße"),
                                QStringLiteral("ΛΌΓΟΣ"), QStringLiteral("invoice"), QStringLiteral("Budget"),
                                QStringLiteral("two  spaces"), QStringLiteral("👍🏽"), QStringLiteral("é"),
                                QStringLiteral("#FFaa00"), QStringLiteral("recipe"), QStringLiteral("Kelvin")};
        QList<Clip> clips;
        const QDateTime now = clock.now();
        // The 60 recent clips come first in the file and the 300 saved ones after them, 360 in
        // all. selectAllPicksEveryMatch() relies on that total, and the arrow test relies on a
        // saved clip being last.
        for (int i = 0; i < 60; ++i)
            clips.append(Clip{QUuid::createUuid(), Clip::Content::text,
                              QStringLiteral("recent %1 ").arg(i) + words.at(i % words.size()), now, false, {}, {}, {},
                              {}});
        // Every saved clip starts with two words. Since 7 and 12 share no factor, the second word
        // also runs through the whole list: clip 1 gets words 1 and 7, clip 2 gets words 2 and 2.
        for (int i = 0; i < 300; ++i) {
            Clip clip{QUuid::createUuid(), Clip::Content::text,
                      QStringLiteral("saved %1 %2 %3").arg(i).arg(words.at(i % words.size()), words.at(i * 7 % words.size())),
                      now.addSecs(-i), true, {}, {}, {}, {}};
            // Names 12 clips: 0, 25, 50 and so on up to 275. The query "named 2" then finds five
            // of them: 25, 200, 225, 250 and 275.
            if (i % 25 == 0)
                clip.name = QStringLiteral("Named %1").arg(i);
            // Turns 8 clips into files: 7, 47, 87 and so on up to 287. Their text no longer
            // contains "saved", and "report 2" finds numbers 207, 247 and 287.
            if (i % 40 == 7) {
                clip.content = Clip::Content::files;
                clip.paths = QStringList{QStringLiteral("/home/me/Report %1.pdf").arg(i), QStringLiteral("/home/me/b.txt")};
                clip.text = QStringLiteral("2 files: Report %1.pdf, b.txt").arg(i);
            }
            clips.append(clip);
        }
        // Goes through the history file instead of record(), so the store loads these clips as it
        // would at start-up. The pane must be opened after this, on the reloaded store.
        Storage::save(clips, ClipboardStore::file);
        reopen();
    }

    QImage picture() { return frame->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // The colour at the middle of a visible clip's kind picture, in the frame's coordinates.
    QColor pictureColour(qsizetype position)
    {
        // Asks the delegate for the row's own layout instead of assuming coordinates, then maps
        // the centre of the picture from the list's viewport to the frame, which is what picture()
        // captures.
        const QModelIndex index = pane->list().index(pane->list().row(position));
        const ClipRow::Layout parts = pane->delegate()->row(index, false).layout(QRectF(view().visualRect(index)));
        const QPoint at = rows().mapTo(frame.get(), parts.icon.center().toPoint());
        return picture().pixelColor(at);
    }

private Q_SLOTS:
    // The old pane holds on to the store, the model and the thumbnails, so the frame goes first,
    // then the harness is reset, and the thumbnails are replaced last.
    void init()
    {
        pane = nullptr;
        frame.reset();
        reset();
        thumbs = std::make_unique<ClipThumbs>();
    }
    void cleanup()
    {
        frame.reset();
        pane = nullptr;
    }

    void searchFilters_data()
    {
        QTest::addColumn<QStringList>("clips");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("visible");
        // Oldest first, as record() expects. Naming a clip also saves it, so the invoice ends up
        // in the saved section, above "Saved thing", which is older.
        const QStringList mixed{"t:first note", "T:Saved thing", "t:second", "n:Invoice=INV-2291", "i:300x200",
                                "f:/home/me/Report.pdf|/home/me/photo.png"};
        QTest::newRow("nothing typed: saved first, then recent, newest first")
            << mixed << ""
            << QStringList{"INV-2291*", "Saved thing*", QStringLiteral("2 files: Report.pdf, photo.png"),
                           QStringLiteral("Image 300 \u00D7 200"), "second", "first note"};
        QTest::newRow("letter case does not matter") << mixed << "SAVED" << QStringList{"Saved thing*"};
        // "second" and "INV-2291" contain no space and drop out, which shows that the query is not
        // trimmed.
        QTest::newRow("a space is a query") << mixed << " "
                                            << QStringList{"Saved thing*",
                                                           QStringLiteral("2 files: Report.pdf, photo.png"),
                                                           QStringLiteral("Image 300 \u00D7 200"), "first note"};
        QTest::newRow("the name matches") << mixed << "invoice" << QStringList{"INV-2291*"};
        QTest::newRow("an image by its size") << mixed << QStringLiteral("300 \u00D7")
                                              << QStringList{QStringLiteral("Image 300 \u00D7 200")};
        QTest::newRow("files by their names") << mixed << "photo.png"
                                              << QStringList{QStringLiteral("2 files: Report.pdf, photo.png")};
        QTest::newRow("nothing matches") << mixed << "zebra" << QStringList{};
    }
    void searchFilters()
    {
        QFETCH(QStringList, clips);
        QFETCH(QString, query);
        QFETCH(QStringList, visible);
        record(clips);
        open();
        typeInSearch(query);
        // Confirms that each key reached the field, so a wrong list below is a matter of filtering
        // and not of lost input.
        QCOMPARE(search().text(), query);
        QCOMPARE(shown(pane->list()), visible);
        // The message and the list take turns: exactly one of them shows.
        const bool empty = visible.isEmpty();
        QCOMPARE(pane->emptyLabel()->isVisible(), empty);
        QCOMPARE(view().isVisible(), !empty);
        if (empty)
            QCOMPARE(pane->emptyLabel()->text(), QStringLiteral("Nothing matches. Press Return to save it."));
    }

    void typingOnNarrowsAndErasingWidens()
    {
        record({"t:apple pie", "t:apples", "t:applause", "t:Apple"});
        open();
        typeInSearch(QStringLiteral("apple"));
        QCOMPARE(shown(pane->list()), (QStringList{"Apple", "apples", "apple pie"}));
        // A copy elsewhere while the search shows: it is searched like the rest.
        store->record(QStringLiteral("pineapple"), false);
        QCOMPARE(shown(pane->list()), (QStringList{"pineapple", "Apple", "apples", "apple pie"}));
        // The query is now "apples", which narrows what "apple" had kept.
        QTest::keyClick(&search(), Qt::Key_S);
        QCOMPARE(shown(pane->list()), QStringList{"apples"});
        // Two erasures leave "appl". "applause" had been dropped by the longer query and must
        // return, so widening has to look at the whole history again and not just at the clips
        // kept last.
        QTest::keyClick(&search(), Qt::Key_Backspace);
        QTest::keyClick(&search(), Qt::Key_Backspace);
        QCOMPARE(shown(pane->list()), (QStringList{"pineapple", "Apple", "applause", "apples", "apple pie"}));
    }

    void anEmptyHistorySaysSoWithoutHeaders()
    {
        open();
        // Not even header rows remain, so a zero row count is a dependable sign of an empty list.
        QCOMPARE(pane->list().rowCount(), 0);
        QVERIFY(pane->emptyLabel()->isVisible());
        QCOMPARE(pane->emptyLabel()->text(), QStringLiteral("Copy something and it shows up here."));
        QCOMPARE(pane->emptyLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(search().placeholderText(), QStringLiteral("Search, or press Return to save it"));
    }

    void headersAndTheirActions_data()
    {
        QTest::addColumn<QStringList>("clips");
        QTest::addColumn<QStringList>("saved");
        QTest::addColumn<QStringList>("recent");
        // "Select" sits on the first header that shows, while "Clear" belongs to the recent
        // section, so with saved clips present the recent header has "Clear" alone.
        QTest::newRow("both sections: Select on the first")
            << QStringList{"T:kept", "t:fresh"} << QStringList{"Select"} << QStringList{"Clear"};
        QTest::newRow("recent only") << QStringList{"t:fresh"} << QStringList{"no header"}
                                     << QStringList{"Select", "Clear"};
        QTest::newRow("saved only") << QStringList{"T:kept"} << QStringList{"Select"} << QStringList{"no header"};
    }
    void headersAndTheirActions()
    {
        QFETCH(QStringList, clips);
        QFETCH(QStringList, saved);
        QFETCH(QStringList, recent);
        record(clips);
        open();
        QCOMPARE(actions(ClipListModel::Section::saved), saved);
        QCOMPARE(actions(ClipListModel::Section::recent), recent);
        // The labels keep their titles even in the rows where one of the headers is not shown.
        QCOMPARE(pane->list().label(ClipListModel::Section::saved).title, QStringLiteral("Saved for later"));
        QCOMPARE(pane->list().label(ClipListModel::Section::recent).title, QStringLiteral("Recent"));
    }

    // The list is filtered only as far as its rows are shown, and further as it scrolls; at
    // its end it holds exactly what a plain scan of the history gives.
    void aLongHistoryShowsWhatAPlainScanShows_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("nothing typed") << QString();
        QTest::newRow("one letter") << "e";
        QTest::newRow("a space") << " ";
        QTest::newRow("two spaces") << "  ";
        QTest::newRow("capitals") << "SAVED 1";
        QTest::newRow("an accent in the other case") << QStringLiteral("CAFÉ");
        QTest::newRow("a combining accent") << QStringLiteral("é");
        // The typed word ends in the final form of sigma, while the history holds the word in
        // capitals, whose last letter is the ordinary capital sigma.
        QTest::newRow("final sigma") << QStringLiteral("λόγος");
        QTest::newRow("kelvin sign") << "kelvin";
        QTest::newRow("sharp s") << QStringLiteral("STRAẞE");
        QTest::newRow("emoji") << QStringLiteral("👍");
        QTest::newRow("a name") << "named 2";
        QTest::newRow("file names") << "report 2";
        QTest::newRow("recent only") << "recent 5";
        QTest::newRow("one clip") << "saved 299 ";
        QTest::newRow("nothing") << "zebra";
    }

    void aLongHistoryShowsWhatAPlainScanShows()
    {
        QFETCH(QString, query);
        // The history is written before the pane opens, because writing it reloads the store.
        writeLongHistory();
        open();
        // Typed as a person types: each letter narrows what the one before kept.
        search().setFocus();
        for (qsizetype i = 0; i < query.size(); ++i) {
            // An emoji outside the basic plane takes two UTF-16 units and is inserted whole: for
            // the thumbs-up, length is 2 and i moves on by one more, so the loop skips the second
            // half instead of inserting it alone.
            const qsizetype length = query.at(i).isHighSurrogate() ? 2 : 1;
            search().insert(query.mid(i, length));
            i += length - 1;
        }
        QCOMPARE(search().text(), query);
        const QStringList expected = plainScan(query);
        // A result longer than one chunk must not be complete yet; this is the check that
        // filtering really is done piece by piece.
        if (expected.size() > ClipListModel::kChunk)
            QVERIFY(!pane->list().complete()); // not filtered all the way down yet
        scrollToTheEnd();
        QCOMPARE(shown(pane->list()), expected);

        // Pasted in one go, and after a copy made while the list is partly filtered.
        search().clear();
        search().setText(query);
        // The copy contains the query, so it must turn up in the result. For "zebra", which
        // matched nothing before, this copy is then the one clip shown.
        store->record(QStringLiteral("a new copy ") + query, false);
        scrollToTheEnd();
        QCOMPARE(shown(pane->list()), plainScan(query));
    }

    // The arrows reach past the rows filtered so far, and stop at the last clip there is.
    void arrowsGoOnPastTheFilteredRows()
    {
        writeLongHistory();
        open();
        typeInSearch(QStringLiteral("saved"));
        // Of the 300 saved clips, 8 were turned into files without the word "saved", which leaves
        // 292.
        const qsizetype count = plainScan(QStringLiteral("saved")).size();
        // Makes sure that the arrows have to cross many chunk borders, without which the test
        // would prove little.
        QVERIFY(count > 7 * ClipListModel::kChunk);
        // 310 presses against 292 matches: the surplus checks that the selection stays on the last
        // clip instead of running past it.
        for (int i = 0; i < 310; ++i)
            QTest::keyClick(&search(), Qt::Key_Down);
        QCOMPARE(*pane->state().selected, count - 1);
        // The list must also have scrolled along, not just have moved the index.
        QVERIFY(rows().rect().contains(clipRect(count - 1)));
        // Holds because saved clips come after the recent ones in the written file, so the last
        // match is also the last clip in the store.
        QCOMPARE(pane->list().clip(count - 1).text, store->clips().last().text);
    }

    // Picking counts and selects the whole visible list, not only the rows filtered so far.
    void selectAllPicksEveryMatch()
    {
        writeLongHistory();
        open();
        typeInSearch(QStringLiteral("e"));
        // The point of the test: at this moment part of the matches has not been turned into rows
        // yet.
        QVERIFY(!pane->list().complete());
        QVERIFY(clickAction(ClipListModel::Section::saved, QStringLiteral("Select")));
        // Must pick clips that have no row yet as well, so the number below is compared with the
        // plain scan and not with the visible rows.
        QTest::mouseClick(pane->pickBar()->selectButton(), Qt::LeftButton);
        const qsizetype count = plainScan(QStringLiteral("e")).size();
        QCOMPARE(pane->pickBar()->label(), QStringLiteral("%1 selected").arg(count));
        QCOMPARE(pane->pickBar()->selectButton()->text(), QStringLiteral("Unselect all"));
        QTest::mouseClick(pane->pickBar()->deleteButton(), Qt::LeftButton);
        QCOMPARE(plainScan(QStringLiteral("e")), QStringList{});
        // "recent", "saved" and "files" all contain an "e", so every one of the 360 clips matches
        // and the history ends up empty.
        QCOMPARE(store->clips().size(), 360 - count);
    }

    void arrowsMoveTheSelection_data()
    {
        QTest::addColumn<int>("clips");
        QTest::addColumn<QString>("keys"); // d down, u up
        QTest::addColumn<int>("selected"); // -1: none
        QTest::newRow("down selects the first") << 3 << "d" << 0;
        QTest::newRow("down twice") << 3 << "dd" << 1;
        QTest::newRow("up from the first selects nothing") << 3 << "du" << -1;
        QTest::newRow("up with nothing selected") << 3 << "u" << -1;
        QTest::newRow("down stops at the last") << 3 << "dddd" << 2;
        // Traced with three clips: down goes to 0, 1 and 2, up goes to 1, and the last down
        // returns to 2.
        QTest::newRow("no wrap-around") << 3 << "dddud" << 2;
        QTest::newRow("an empty list") << 0 << "dd" << -1;
    }
    void arrowsMoveTheSelection()
    {
        QFETCH(int, clips);
        QFETCH(QString, keys);
        QFETCH(int, selected);
        for (int i = 0; i < clips; ++i)
            record({QStringLiteral("t:clip %1").arg(i)});
        open();
        // Keys the field does not consume reach its parents; the arrows never do.
        QSignalSpy typed(&search(), &QLineEdit::cursorPositionChanged);
        search().setFocus();
        for (const QChar c : keys)
            QTest::keyClick(&search(), c == QLatin1Char('d') ? Qt::Key_Down : Qt::Key_Up);
        // An unset selection is mapped to -1 so that it can be compared with the table's number.
        QCOMPARE(pane->state().selected ? int(*pane->state().selected) : -1, selected);
        QCOMPARE(typed.count(), 0);
        QVERIFY(search().hasFocus());
    }

    void theSelectionStaysInView()
    {
        for (int i = 0; i < 30; ++i)
            record({QStringLiteral("clip %1").arg(i).prepend(QStringLiteral("t:"))});
        open();
        search().setFocus();
        // The first Down selects position 0, so twenty presses end at 19.
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(&search(), Qt::Key_Down);
        QCOMPARE(*pane->state().selected, 19);
        QVERIFY(rows().rect().contains(clipRect(19)));
        // Nineteen presses lead from 19 back to 0; one more would clear the selection.
        for (int i = 0; i < 19; ++i)
            QTest::keyClick(&search(), Qt::Key_Up);
        QVERIFY(rows().rect().contains(clipRect(0)));
    }

    void returnCopiesTheSelectionAndFlashesIt()
    {
        record({"t:alpha", "t:beta", "T:gamma"});
        open();
        typeInSearch(QStringLiteral("a"));
        // All three texts contain an "a". "gamma" leads because it is saved, and the recent ones
        // follow with the newest first.
        QCOMPARE(shown(pane->list()), (QStringList{"gamma*", "beta", "alpha"}));
        QTest::keyClick(&search(), Qt::Key_Down);
        // The second Down reaches position 1, "beta".
        QTest::keyClick(&search(), Qt::Key_Down);
        QTest::keyClick(&search(), Qt::Key_Return);
        QCOMPARE(clipboardText(), QStringLiteral("beta"));
        QCOMPARE(search().text(), QStringLiteral("a")); // the query and the selection stay
        QCOMPARE(*pane->state().selected, 1);
        // The copied clip went to the top of its section; the index now shows another clip.
        QCOMPARE(shown(pane->list()), (QStringList{"gamma*", "beta", "alpha"}));
        // The flash is tied to the clip's id and not to its position, because copying a clip can
        // move it within its section.
        const QUuid beta = pane->list().clip(1).id;
        QCOMPARE(pane->state().flashed, beta);
        const QModelIndex row = pane->list().index(pane->list().row(1));
        QCOMPARE(pane->delegate()->row(row, false).trailingText(), QStringLiteral("Copied"));

        // Copying it again does not hold the flash longer than 1.2 s after the first copy.
        clock.advance(600ms);
        // At 600 ms the clip is copied again. The flash still shows at 1199 ms and is gone at
        // 1200, so the second copy did not restart its time.
        QTest::keyClick(&search(), Qt::Key_Return);
        clock.advance(599ms);
        QCOMPARE(pane->state().flashed, beta);
        clock.advance(1ms);
        QVERIFY(!pane->state().flashed);
        QCOMPARE(pane->delegate()->row(pane->list().index(pane->list().row(1)), false).trailingText(),
                 QStringLiteral("now"));
    }

    void aNewerCopyTakesTheFlash()
    {
        record({"t:one", "t:two", "t:three"});
        open();
        QTest::keyClick(frame.get(), Qt::Key_1, Qt::AltModifier);
        // Alt+1 copied "three", the newest clip, which stays at the front.
        const QUuid first = store->clips().first().id;
        QCOMPARE(pane->state().flashed, first);
        clock.advance(1s);
        // Position 3 is "one", the oldest clip. Copying it moves it to the front, so first() now
        // gives a different id from the one read above.
        QTest::keyClick(frame.get(), Qt::Key_3, Qt::AltModifier);
        QCOMPARE(clipboardText(), QStringLiteral("one"));
        const QUuid second = store->clips().first().id;
        QCOMPARE(pane->state().flashed, second);
        clock.advance(300ms); // the first copy's timer ends and leaves the newer flash alone
        QCOMPARE(pane->state().flashed, second);
        // The second copy was made at 1000 ms, so its flash ends at 2200: the 300 ms already
        // passed plus these 900 make its own 1200.
        clock.advance(900ms);
        QVERIFY(!pane->state().flashed);
    }

    void returnSavesTheTypedText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<QString>("field");
        // With nothing selected, Return saves the typed text instead of copying a clip. The field
        // is then cleared, so the visible list is again the whole history.
        QTest::newRow("a new text, trimmed, saved on top")
            << "  a new one  " << QStringList{"a new one*", "kept*", "fresh"} << "";
        // The existing clip moves to the saved section; no second one with the same text appears.
        QTest::newRow("the text of a recent clip saves it")
            << "fresh" << QStringList{"fresh*", "kept*"} << "";
        // Three spaces match neither clip, so the list is empty, but the field keeps them and the
        // history still holds its two clips.
        QTest::newRow("only spaces: nothing happens") << "   " << QStringList{} << "   ";
    }
    void returnSavesTheTypedText()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, visible);
        QFETCH(QString, field);
        record({"T:kept", "t:fresh"});
        open();
        typeInSearch(typed);
        QTest::keyClick(&search(), Qt::Key_Return);
        QCOMPARE(search().text(), field);
        QCOMPARE(shown(pane->list()), visible);
        if (!field.isEmpty())
            QCOMPARE(store->clips().size(), 2);
    }

    void aRefusedCopyShowsNoConfirmation()
    {
        record({"i:40x30", "f:/nowhere/gone.txt"});
        QGuiApplication::clipboard()->setText(QStringLiteral("what the user had"));
        // The image was recorded first, so it is at index 1 behind the file clip. With its PNG
        // gone, and the other clip naming a file at a path that does not exist, neither has
        // anything to put on the clipboard.
        QVERIFY(QFile::remove(ClipboardStore::imagePath(store->clips().at(1))));
        open();
        QCOMPARE(shown(pane->list()), (QStringList{"gone.txt", QStringLiteral("Image 40 \u00D7 30")}));

        search().setFocus();
        // Tries the ways to copy in turn: Return on the selected file clip, Alt+2 on the image,
        // then a click on each. None may flash, count as copied or replace what the clipboard
        // held.
        QTest::keyClick(&search(), Qt::Key_Down);
        QTest::keyClick(&search(), Qt::Key_Return);
        QTest::keyClick(frame.get(), Qt::Key_2, Qt::AltModifier);
        clickClip(0);
        clickClip(1);
        QVERIFY(!pane->state().flashed);
        QVERIFY(pane->state().copied.isEmpty());
        QCOMPARE(clipboardText(), QStringLiteral("what the user had"));
        for (qsizetype i = 0; i < 2; ++i)
            QVERIFY(pane->delegate()->row(pane->list().index(pane->list().row(i)), false).trailingText() !=
                    QStringLiteral("Copied"));
    }

    void aClickCopiesAndSaysCopied()
    {
        record({"T:saved text", "t:recent text"});
        open();
        clickClip(0);
        QCOMPARE(clipboardText(), QStringLiteral("saved text"));
        // The index can be reused after the copy, since this is the one saved clip and its row
        // does not move.
        const QModelIndex saved = pane->list().index(pane->list().row(0));
        QCOMPARE(pane->delegate()->row(saved, false).trailingText(), QStringLiteral("Copied"));
        // The limit is exact: "Copied" still shows at 1199 ms and is gone at 1200.
        clock.advance(1199ms);
        QCOMPARE(pane->delegate()->row(saved, false).trailingText(), QStringLiteral("Copied"));
        clock.advance(1ms);
        QCOMPARE(pane->delegate()->row(saved, false).trailingText(), QString()); // a saved clip shows no age
    }

    void quickKeys_data()
    {
        QTest::addColumn<int>("clips");
        QTest::addColumn<int>("k");
        QTest::addColumn<bool>("copies");
        QTest::newRow("12 clips: Alt+1") << 12 << 1 << true;
        QTest::newRow("12 clips: Alt+9") << 12 << 9 << true;
        QTest::newRow("3 clips: Alt+3") << 3 << 3 << true;
        QTest::newRow("3 clips: no Alt+4") << 3 << 4 << false;
    }
    void quickKeys()
    {
        QFETCH(int, clips);
        QFETCH(int, k);
        QFETCH(bool, copies);
        // Recorded from the highest number down, so "clip 1" is the newest and Alt+k should copy
        // "clip k".
        for (int i = clips; i >= 1; --i)
            record({QStringLiteral("t:clip %1").arg(i)});
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        open();
        // A shortcut is enabled just when there is a clip at its position: with 3 clips, keys 1 to
        // 3 are on and the others off.
        for (int j = 1; j <= ClipboardPane::kQuickKeys; ++j)
            QCOMPARE(pane->quickKeyEnabled(j), j <= clips);
        // The digit keys have consecutive codes, so k = 3 gives Key_3.
        QTest::keyClick(frame.get(), Qt::Key(Qt::Key_0 + k), Qt::AltModifier);
        QCOMPARE(clipboardText(), copies ? QStringLiteral("clip %1").arg(k) : QStringLiteral("before"));
        QCOMPARE(pane->state().flashed.has_value(), copies);
    }

    void quickKeysWorkWhileNaming()
    {
        record({"t:one", "t:two"});
        open();
        pane->startNaming(store->clips().first().id);
        QTRY_VERIFY(pane->nameField()->hasFocus());
        // The name field has the focus, yet the shortcut must still reach the pane and not be
        // taken as typing. Position 2 is the older clip, "one".
        QTest::keyClick(pane->nameField(), Qt::Key_2, Qt::AltModifier);
        QCOMPARE(clipboardText(), QStringLiteral("one"));
    }

    void ctrlSSavesTheSelection()
    {
        record({"t:one", "t:two", "t:three"});
        open();
        QTest::keyClick(frame.get(), Qt::Key_S, Qt::ControlModifier); // nothing selected: nothing
        QCOMPARE(store->saved().size(), 0);
        search().setFocus();
        // The list reads three, two, one, so two Downs select "two". Saving it moves it to the
        // top, and position 1 then holds "three".
        QTest::keyClick(&search(), Qt::Key_Down);
        QTest::keyClick(&search(), Qt::Key_Down);
        QTest::keyClick(&search(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(shown(pane->list()), (QStringList{"two*", "three", "one"}));
        QCOMPARE(*pane->state().selected, 1); // the index stays, whatever is there now
    }

    void clearWording_data()
    {
        QTest::addColumn<QStringList>("clips");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("title");
        // What the list shows once the clear is done, with the query still typed.
        QTest::addColumn<QStringList>("left");
        QTest::newRow("one item") << QStringList{"T:kept", "t:a"} << "" << "Clear 1 item?" << QStringList{"kept*"};
        QTest::newRow("five items") << QStringList{"T:kept", "t:a", "t:b", "t:c", "t:d", "t:e"} << ""
                                    << "Clear 5 items?" << QStringList{"kept*"};
        // Saved clips are neither counted nor removed, even when they match the query.
        QTest::newRow("one matching") << QStringList{"T:apple kept", "t:apple", "t:pear"} << "apple"
                                      << "Clear 1 matching?" << QStringList{"apple kept*"};
        // The list ends up empty because "pear" and "plum" do not match; they are still in the
        // history, as the last check of the test shows.
        QTest::newRow("two matching, the rest stays")
            << QStringList{"t:pear", "t:apple", "t:apple pie", "t:plum"} << "apple" << "Clear 2 matching?"
            << QStringList{};
    }
    void clearWording()
    {
        QFETCH(QStringList, clips);
        QFETCH(QString, query);
        QFETCH(QString, title);
        QFETCH(QStringList, left);
        record(clips);
        open();
        typeInSearch(query);
        // The first click merely asks. The question then replaces the header's actions, and its
        // own title is the button that confirms.
        QVERIFY(clickAction(ClipListModel::Section::recent, QStringLiteral("Clear")));
        QVERIFY(pane->clearAsked());
        QCOMPARE(actions(ClipListModel::Section::recent), (QStringList{title, "Cancel"}));
        QVERIFY(!actions(ClipListModel::Section::saved).contains(QStringLiteral("Select"))); // none meanwhile
        QCOMPARE(pane->list().label(ClipListModel::Section::recent).actions.first().tint, Theme::danger());
        QVERIFY(clickAction(ClipListModel::Section::recent, title));
        QVERIFY(!pane->clearAsked());
        QCOMPARE(shown(pane->list()), left);
        if (!query.isEmpty()) {
            search().clear();
            // With the query gone, the "one matching" row has 2 clips against 1 listed before, and
            // the "two matching" row has 2 against none.
            QVERIFY(store->clips().size() > left.size()); // unsaved clips the search hid are still there
        }
    }

    void clearCancelClearLastsAFullFiveSeconds()
    {
        record({"t:a"});
        open();
        QVERIFY(clickAction(ClipListModel::Section::recent, QStringLiteral("Clear")));
        clock.advance(1s);
        QVERIFY(clickAction(ClipListModel::Section::recent, QStringLiteral("Cancel")));
        QVERIFY(!pane->clearAsked());
        clock.advance(1s);
        // The second question starts at 2 s. At 5 s the first one's time would be up, and a timer
        // left over from it would close this question early; the right end is 2 + 5 = 7 s, reached
        // by the last millisecond below.
        QVERIFY(clickAction(ClipListModel::Section::recent, QStringLiteral("Clear")));
        clock.advance(3s); // the first question's five seconds are over
        QVERIFY(pane->clearAsked());
        clock.advance(1999ms);
        QVERIFY(pane->clearAsked());
        clock.advance(1ms);
        QVERIFY(!pane->clearAsked());
        QCOMPARE(actions(ClipListModel::Section::recent), (QStringList{"Select", "Clear"}));
    }

    void typingOrClosingDropsTheQuestion()
    {
        record({"t:a", "t:b"});
        open();
        QVERIFY(clickAction(ClipListModel::Section::recent, QStringLiteral("Clear")));
        typeInSearch(QStringLiteral("a"));
        QVERIFY(!pane->clearAsked());
        QVERIFY(clickAction(ClipListModel::Section::recent, QStringLiteral("Clear")));
        // The pane must follow the model's closing by itself. Either way of dropping the question
        // deletes nothing, so both clips remain.
        model->forceClose();
        QVERIFY(!pane->clearAsked());
        QCOMPARE(store->clips().size(), 2);
    }

    void pickMode()
    {
        // Emptied beforehand, so that the later check can tell whether a click in pick mode copied
        // something.
        QGuiApplication::clipboard()->clear();
        record({"t:apple", "t:pear", "t:apple pie", "T:apple jam"});
        open();
        QVERIFY(clickAction(ClipListModel::Section::saved, QStringLiteral("Select")));
        QVERIFY(pane->state().picking);
        QVERIFY(pane->pickBar()->isVisible());
        // An empty list, not "no header": the headers stay but lose their actions while picking.
        QCOMPARE(actions(ClipListModel::Section::saved), QStringList{});
        QCOMPARE(actions(ClipListModel::Section::recent), QStringList{});
        QCOMPARE(pane->pickBar()->label(), QStringLiteral("Pick items to delete"));
        QCOMPARE(pane->pickBar()->deleteButton()->text(), QStringLiteral("Delete 0"));
        QVERIFY(!pane->pickBar()->deleteButton()->isEnabled());
        QCOMPARE(pane->pickBar()->deleteButton()->tint(), Theme::faint());

        // A click picks; the row has no star now.
        clickClip(1); // apple pie
        // The positions are 0 "apple jam" (saved), 1 "apple pie", 2 "pear" and 3 "apple".
        clickClip(2); // pear
        QCOMPARE(pane->pickBar()->label(), QStringLiteral("2 selected"));
        QCOMPARE(pane->pickBar()->deleteButton()->text(), QStringLiteral("Delete 2"));
        QCOMPARE(pane->pickBar()->deleteButton()->tint(), Theme::danger());
        QCOMPARE(QGuiApplication::clipboard()->text().isEmpty(), true); // nothing was copied
        const QModelIndex pear = pane->list().index(pane->list().row(2));
        QVERIFY(pane->delegate()->row(pear, false).picked);
        // An empty tip tells that the row offers no star, so a click near its right end cannot
        // save the clip while picking.
        QVERIFY(pane->delegate()->row(pear, false).starTip().isEmpty());

        // The search hides pear: its pick stays, but is neither counted nor deleted.
        typeInSearch(QStringLiteral("apple"));
        QCOMPARE(pane->pickBar()->label(), QStringLiteral("1 selected"));
        QCOMPARE(pane->pickBar()->selectButton()->text(), QStringLiteral("Select all"));
        // Three clips match "apple", and picking all of them turns the same button into "Unselect
        // all", which the next click uses.
        QTest::mouseClick(pane->pickBar()->selectButton(), Qt::LeftButton);
        QCOMPARE(pane->pickBar()->label(), QStringLiteral("3 selected"));
        QCOMPARE(pane->pickBar()->selectButton()->text(), QStringLiteral("Unselect all"));
        QTest::mouseClick(pane->pickBar()->selectButton(), Qt::LeftButton);
        QCOMPARE(pane->pickBar()->label(), QStringLiteral("Pick items to delete"));
        // Under the query, positions 0 and 2 are "apple jam" and "apple". Deleting those two
        // leaves "apple pie" and the hidden "pear".
        clickClip(0);
        clickClip(2);
        QTest::mouseClick(pane->pickBar()->deleteButton(), Qt::LeftButton);
        QVERIFY(!pane->state().picking);
        QVERIFY(pane->state().picked.isEmpty());
        QVERIFY(!pane->pickBar()->isVisible());
        search().clear();
        QCOMPARE(shown(pane->list()), (QStringList{"apple pie", "pear"}));
    }

    void selectAllDropsHiddenPicks()
    {
        record({"t:apple", "t:pear"});
        open();
        QVERIFY(clickAction(ClipListModel::Section::recent, QStringLiteral("Select")));
        clickClip(0); // pear
        typeInSearch(QStringLiteral("apple"));
        // Replaces the picks with the visible matches, so the earlier pick of "pear" is gone. If
        // it were kept, the label below would read 2 and the deletion would take a clip the user
        // could not see when choosing all.
        QTest::mouseClick(pane->pickBar()->selectButton(), Qt::LeftButton);
        search().clear();
        QCOMPARE(pane->pickBar()->label(), QStringLiteral("1 selected"));
        QTest::mouseClick(pane->pickBar()->deleteButton(), Qt::LeftButton);
        QCOMPARE(shown(pane->list()), QStringList{"pear"});
    }

    void pickModeEnds_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Done") << "done";
        QTest::newRow("Escape in the search field") << "escape";
        QTest::newRow("the notch closes") << "close";
    }
    void pickModeEnds()
    {
        QFETCH(QString, how);
        record({"t:a", "t:b"});
        open();
        QVERIFY(clickAction(ClipListModel::Section::recent, QStringLiteral("Select")));
        clickClip(0);
        // All the ways out share the same result: the picks are dropped, no clip is deleted and
        // the headers get their actions back.
        if (how == QLatin1String("done")) {
            QTest::mouseClick(pane->pickBar()->doneButton(), Qt::LeftButton);
        } else if (how == QLatin1String("escape")) {
            search().setFocus();
            QTest::keyClick(&search(), Qt::Key_Escape);
        } else {
            model->forceClose();
        }
        QVERIFY(!pane->state().picking);
        QVERIFY(pane->state().picked.isEmpty());
        QCOMPARE(store->clips().size(), 2);
        QCOMPARE(actions(ClipListModel::Section::recent), (QStringList{"Select", "Clear"}));
    }

    void theStarSavesAndUnsaves()
    {
        QGuiApplication::clipboard()->clear();
        record({"t:a", "t:b"});
        open();
        const QRect rect = clipRect(1);
        // The pointer is brought over the row first, as with a real mouse. The star lies about 15
        // pixels in from the right edge.
        QTest::mouseMove(&rows(), QPoint(rect.right() - 15, rect.center().y()));
        QTest::mouseClick(&rows(), Qt::LeftButton, {}, QPoint(rect.right() - 15, rect.center().y()));
        QCOMPARE(shown(pane->list()), (QStringList{"a*", "b"}));
        QCOMPARE(clipboardText(), QString()); // the star copies nothing
        // Saving moved "a" to position 0, so the star's place has to be read again before the
        // second click.
        const QRect saved = clipRect(0);
        QTest::mouseClick(&rows(), Qt::LeftButton, {}, QPoint(saved.right() - 15, saved.center().y()));
        // Once unsaved, "a" returns below "b", which is the newer of the two.
        QCOMPARE(shown(pane->list()), (QStringList{"b", "a"}));
    }

    void contextMenuEntries_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QStringList>("entries");
        // An empty entry stands for a separator, as the test below writes one into its list of
        // titles.
        QTest::newRow("unnamed, unsaved") << "t:plain"
                                          << QStringList{"Copy", QStringLiteral("Name\u2026"), "Save for later", "",
                                                         "Delete"};
        // A named clip is saved as well, so its menu offers to undo both.
        QTest::newRow("named") << "n:Name=text"
                               << QStringList{"Copy", QStringLiteral("Rename\u2026"), "Remove name",
                                              "Remove from Saved for later", "", "Delete"};
    }
    void contextMenuEntries()
    {
        QFETCH(QString, clip);
        QFETCH(QStringList, entries);
        record({clip});
        open();
        clickClip(0, Qt::RightButton);
        const QRect rect = clipRect(0);
        // The simulated click sends no context-menu event to the list, so the view's signal is
        // emitted by hand with a point on the clip.
        Q_EMIT view().customContextMenuRequested(QPoint(rect.left() + 100, rect.center().y()));
        // The menu opens without blocking, so the emit returns and the menu can be found as a
        // child of the pane.
        QMenu* menu = pane->findChild<QMenu*>();
        QVERIFY(menu);
        QStringList titles;
        for (const QAction* action : menu->actions())
            titles.append(action->isSeparator() ? QString() : action->text());
        QCOMPARE(titles, entries);
        menu->actions().last()->trigger();
        QVERIFY(store->clips().isEmpty());
        menu->close();
    }

    void noContextMenuWhilePicking()
    {
        record({"t:a"});
        open();
        QVERIFY(clickAction(ClipListModel::Section::recent, QStringLiteral("Select")));
        const QRect rect = clipRect(0);
        Q_EMIT view().customContextMenuRequested(QPoint(rect.left() + 100, rect.center().y()));
        // No menu is even created, not just kept hidden.
        QVERIFY(!pane->findChild<QMenu*>());
    }

    void naming_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("prefill");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("end"); // "return", "escape", "focus"
        QTest::addColumn<QString>("name"); // afterwards; "-" none
        QTest::addColumn<bool>("saved");
        QTest::newRow("Name: Return stores it and saves the clip")
            << "t:text" << "" << "Groceries" << "return" << "Groceries" << true;
        // The typed text is added behind the old name, so the cursor must start at the end with
        // nothing selected.
        QTest::newRow("Rename prefills") << "n:Old=text" << "Old" << " and new" << "return" << "Old and new" << true;
        // Each \b is sent as a Backspace, so three of them erase "Old" before the spaces are
        // typed. Losing its name does not unsave the clip.
        QTest::newRow("Return with only spaces removes the name")
            << "n:Old=text" << "Old" << "\b\b\b   " << "return" << "-" << true;
        QTest::newRow("Escape keeps the name") << "n:Old=text" << "Old" << "er" << "escape" << "Old" << true;
        // Losing the focus cancels the edit: no name is stored, and the clip is not saved either.
        QTest::newRow("clicking elsewhere keeps it") << "t:text" << "" << "Never" << "focus" << "-" << false;
    }
    void naming()
    {
        QFETCH(QString, clip);
        QFETCH(QString, prefill);
        QFETCH(QString, typed);
        QFETCH(QString, end);
        QFETCH(QString, name);
        QFETCH(bool, saved);
        record({clip});
        int takes = 0;
        // Counts the requests for the keyboard, since naming must ask for it exactly once.
        model->setTakeKeyboard([&takes] { ++takes; });
        open();
        pane->startNaming(store->clips().first().id);
        QVERIFY(model->typing());
        QCOMPARE(takes, 1);
        ClipField* field = pane->nameField();
        QVERIFY(field->isVisible());
        QCOMPARE(field->text(), prefill);
        QCOMPARE(field->placeholderText(), QStringLiteral("Name it, then press Return"));
        // Polled, because the focus may arrive after startNaming() has returned.
        QTRY_VERIFY(field->hasFocus());
        QVERIFY(clipRect(0).contains(field->geometry()));
        QVERIFY(field->width() <= ClipRow::kNameFieldWidth);
        QTest::keyClicks(field, typed);
        if (end == QLatin1String("return"))
            QTest::keyClick(field, Qt::Key_Return);
        else if (end == QLatin1String("escape"))
            QTest::keyClick(field, Qt::Key_Escape);
        else
            search().setFocus();
        // However the edit ended, the model must stop counting as typing and the field must be
        // hidden again.
        QVERIFY(!model->typing());
        QVERIFY(!field->isVisible());
        QVERIFY(!pane->state().naming);
        const Clip& after = store->clips().first();
        // "-" stands for a clip without a name, matching the table.
        QCOMPARE(after.name.value_or(QStringLiteral("-")), name);
        QCOMPARE(after.saved, saved);
    }

    void namingEndsWhenTheNotchLetsGoOrTheRowVanishes_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("forced close") << "close";
        QTest::newRow("the clip is deleted") << "delete";
        QTest::newRow("the clip is trimmed away") << "trim";
    }
    void namingEndsWhenTheNotchLetsGoOrTheRowVanishes()
    {
        QFETCH(QString, how);
        record({"t:target"});
        open();
        pane->startNaming(store->clips().first().id);
        QTRY_VERIFY(pane->nameField()->hasFocus());
        // Leaves a half-typed name in the field, so the test covers an edit that is cut off in the
        // middle.
        QTest::keyClicks(pane->nameField(), QStringLiteral("half"));
        if (how == QLatin1String("close")) {
            model->forceClose();
        } else if (how == QLatin1String("delete")) {
            store->removeAll({store->clips().first()});
        } else {
            // The newer copies alone fill the recent section, so the unsaved target, one clip too
            // many, is pushed out while it is being named.
            for (int i = 0; i < ClipboardStore::recentLimit; ++i)
                store->record(QStringLiteral("newer %1").arg(i), false);
        }
        // The row has gone or the notch has closed, so nothing else would release the keyboard:
        // the pane has to end the edit itself.
        QVERIFY(!model->typing());
        QVERIFY(!pane->state().naming);
        QVERIFY(!pane->nameField()->isVisible());
    }

    void takeFocus()
    {
        record({"t:a"});
        // Opened by a click on the tab: the field waits for a click.
        open();
        // Gives a delayed focus change the chance to happen, without which the negative check
        // would pass too early.
        QCoreApplication::processEvents();
        QVERIFY(!search().hasFocus());
        // The old pane must be gone before the next request is made, since a pane that is showing
        // takes such a request at once.
        frame.reset();

        // Opened by the clipboard shortcut: the field takes the keyboard, the request is used up.
        model->setKeyFocus(NotchModel::KeyFocus::clipSearch);
        // The request is older than the pane here, so the pane has to look for one as it opens and
        // then clear it, or the next pane would take the focus as well.
        open();
        QVERIFY(!model->keyFocus());
        QTRY_VERIFY(search().hasFocus());
        frame.reset();

        // Another tab and back: a new pane, no request.
        open();
        QCoreApplication::processEvents();
        QVERIFY(!search().hasFocus());

        // A request for another field is not ours.
        model->setKeyFocus(NotchModel::KeyFocus::note);
        QCoreApplication::processEvents();
        // The request must stay in place for the part of the notch it is meant for.
        QCOMPARE(model->keyFocus(), NotchModel::KeyFocus::note);
        QVERIFY(!search().hasFocus());
        // One arriving while the pane shows.
        model->setKeyFocus(NotchModel::KeyFocus::clipSearch);
        QVERIFY(!model->keyFocus());
        QTRY_VERIFY(search().hasFocus());
    }

    void pauseAndItsNotice()
    {
        record({"t:a"});
        open();
        PauseButton& pause = *pane->searchBar()->pauseButton();
        QVERIFY(!pane->pausedNotice()->isVisible());
        // Measured before pausing, so that the same layout can be expected after resuming.
        const int listTop = view().y();
        const int height = pane->sizeHint().height();
        QCOMPARE(pause.symbol(), QStringLiteral("pause.fill"));
        QCOMPARE(pause.toolTip(), QStringLiteral("Pause clipboard history"));

        QTest::mouseClick(&pause, Qt::LeftButton);
        QVERIFY(privacy->paused());
        // The setting is written at once, and as text.
        QCOMPARE(QSettings().value(ClipboardPrivacy::pausedKey).toString(), QStringLiteral("true"));
        QVERIFY(pane->pausedNotice()->isVisible());
        // The notice adds its own height and a gap of 8 pixels above the height measured before.
        QCOMPARE(pane->sizeHint().height(), height + 8 + PausedNotice::kHeight);
        QCOMPARE(pause.symbol(), QStringLiteral("play.fill"));
        QCOMPARE(pause.glyphColor(), Theme::glow());
        QCOMPARE(pause.toolTip(), QStringLiteral("Resume clipboard history"));

        QTest::mouseClick(pane->pausedNotice()->resumeButton(), Qt::LeftButton);
        QVERIFY(!privacy->paused());
        QCOMPARE(QSettings().value(ClipboardPrivacy::pausedKey).toString(), QStringLiteral("false"));
        // Polled, because hiding the notice moves the list when the layout is next applied.
        QTRY_COMPARE(view().y(), listTop); // the notice takes no room while recording
        QCOMPARE(pane->sizeHint().height(), height);

        // Paused from elsewhere (the settings window): the tab follows.
        privacy->setPaused(true);
        QVERIFY(pane->pausedNotice()->isVisible());
        QCOMPARE(pause.symbol(), QStringLiteral("play.fill"));
    }

    void kindPictures_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("picture"); // what the middle of the kind picture shows
        QTest::addColumn<QString>("folder");
        QTest::newRow("a colour") << "t:#1e90ff" << "#1e90ff" << "";
        QTest::newRow("a colour without its number sign") << "t:1E90FF" << "#1e90ff" << "";
        QTest::newRow("an image") << "i:300x200" << "thumbnail" << "";
        // Not a size like the other image steps; the test handles this value itself by recording
        // an image and deleting its PNG.
        QTest::newRow("an image whose PNG was removed") << "i:removed" << "photo" << "";
        // <dir> is replaced by the temporary folder's path, which is not known yet when the table
        // is built.
        QTest::newRow("one PNG file") << "f:<dir>/pictures/shot.png" << "thumbnail" << "pictures";
        QTest::newRow("one text file") << "f:<dir>/notes/list.txt" << "icon" << "notes";
        // The folder column is empty here: with several files no folder name is shown.
        QTest::newRow("three files") << "f:<dir>/a.txt|<dir>/b.txt|<dir>/c.png" << "icon" << "";
    }
    void kindPictures()
    {
        QFETCH(QString, clip);
        QFETCH(QString, picture);
        QFETCH(QString, folder);
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("pictures"))));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("notes"))));
        QVERIFY(QImage(QSize(80, 40), QImage::Format_RGB32).save(dir.filePath(QStringLiteral("pictures/shot.png"))));
        {
            QImage teal(80, 40, QImage::Format_RGB32);
            // The same fill as pngOf() uses, so thumbnails of files and of copied images are
            // checked against one colour.
            teal.fill(Qt::darkCyan);
            QVERIFY(teal.save(dir.filePath(QStringLiteral("pictures/shot.png"))));
        }
        QFile text(dir.filePath(QStringLiteral("notes/list.txt")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("milk");
        text.close();
        if (clip == QLatin1String("i:removed")) {
            record({"i:30x30"});
            QVERIFY(QFile::remove(ClipboardStore::imagePath(store->clips().first())));
        } else {
            record({QString(clip).replace(QLatin1String("<dir>"), dir.path())});
        }
        open();
        // Pictures are decoded apart from painting. Waiting for them and then repainting makes
        // sure that the pixel read below comes from the finished thumbnail.
        thumbs->waitForDecodes();
        rows().repaint();
        const QColor colour = pictureColour(0);
        if (picture == QLatin1String("thumbnail"))
            QVERIFY2(near(colour, QColor(Qt::darkCyan)), qPrintable(colour.name()));
        else if (picture.startsWith(QLatin1Char('#')))
            QVERIFY2(near(colour, QColor(picture)), qPrintable(colour.name()));
        const ClipRow row = pane->delegate()->row(pane->list().index(pane->list().row(0)), false);
        QCOMPARE(ClipRow::folderName(row.clip), folder);
        if (picture == QLatin1String("photo")) {
            // With its PNG gone the clip has no image, and the row must not show the old colour
            // either.
            QVERIFY(!thumbs->image(row.clip));
            QVERIFY2(!near(colour, QColor(Qt::darkCyan)), qPrintable(colour.name()));
        }
        if (picture == QLatin1String("icon")) {
            // A file that is no picture gives no thumbnail but still has an icon to draw.
            QVERIFY(!thumbs->fileImage(row.clip));
            QVERIFY(!thumbs->icon(row.clip).isNull());
        }
    }

    void clipTextIsShownAsPlainText()
    {
        record({"t:<b>bold</b>\nsecond line"});
        open();
        // The line break becomes a space, and the tags stay as they are instead of being taken as
        // formatting.
        QCOMPARE(ClipRow::oneLine(store->clips().first().text), QStringLiteral("<b>bold</b> second line"));
        // A very long text is shortened for display: 20000 characters come back as fewer than
        // 1000.
        QString longText(20000, QLatin1Char('x'));
        QVERIFY(ClipRow::oneLine(longText).size() < 1000);
    }

    void asManyWidgetsForTenThousandClipsAsForTen()
    {
        // Writes a history of the given length, opens the tab on it, scrolls to its end and counts
        // the widgets in the frame. The result is -1 if the list does not show all the clips.
        const auto widgets = [this](int count) {
            QList<Clip> clips;
            const QDateTime now = clock.now();
            for (int i = 0; i < count; ++i)
                clips.append(Clip{QUuid::createUuid(), Clip::Content::text, QStringLiteral("saved %1").arg(i), now,
                                  true, {}, {}, {}, {}});
            Storage::save(clips, ClipboardStore::file);
            reopen();
            open();
            scrollToTheEnd();
            const qsizetype found =
                pane->list().visibleCount() == count ? frame->findChildren<QWidget*>().size() : qsizetype(-1);
            // The pane must go before the next run reloads the store it refers to.
            frame.reset();
            return found;
        };
        const qsizetype few = widgets(10);
        // Without this check two failed runs, both giving -1, would compare as equal below.
        QVERIFY(few > 0);
        // Clips are painted by the delegate and have no widgets of their own, so the number stays
        // the same however long the list is.
        QCOMPARE(widgets(10'000), few);
    }
};

KESTRUM_TEST_MAIN(ClipboardPaneTest)
#include "tst_clipboardpane.moc"
