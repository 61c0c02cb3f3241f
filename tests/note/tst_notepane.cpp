/*
 * Exercises the note tab from key press to stored text. NotePane sits between an editor and a
 * NoteStore: typing goes into the store, changes to the store come back to the editor, and the
 * caret and the characters must survive the round trip. The label with the time of the last edit,
 * the copy chip and the keyboard focus requested through NotchModel are checked around that. Edit
 * ages and the "Copied" period run on a ManualClock, while the clipboard and the widgets are real.
 */
#include "ManualClock.h"
#include "TestMain.h"
#include "notch/NotchModel.h"
#include "note/NotePane.h"
#include "note/NoteStore.h"
#include "platform/QtPasteboard.h"
#include "ui/ChipButton.h"
#include "ui/Theme.h"

#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {

// The note tab on a store in the test's home, its model and the real clipboard, on a
// clock of the test's own.
struct Rig
{
    // Members are destroyed from the last to the first: the pane goes before the store,
    // pasteboard, model and clock that it refers to. Keep this order when adding one.
    ManualClock clock;
    NotchModel model{NotchGeometry(), clock};
    QtPasteboard pasteboard;
    std::unique_ptr<NoteStore> note = std::make_unique<NoteStore>(clock);
    std::unique_ptr<NotePane> pane;

    // With false no pane is built, so a test can prepare the store or the model before the tab
    // appears.
    explicit Rig(bool build = true)
    {
        if (build)
            show();
    }
    void show()
    {
        // Calling show() again builds a new pane on the same store, as if the tab were opened
        // anew. The old pane is deleted only once the new one exists.
        pane = std::make_unique<NotePane>(*note, model, pasteboard, clock);
        pane->resize(676, 200);
        pane->show();
        QCoreApplication::processEvents();
    }
    QPlainTextEdit& editor() { return *pane->editor(); }
    void type(const QString& text) { QTest::keyClicks(&editor(), text); }
    // isVisibleTo asks whether the label would show when the pane does, so a label hidden on
    // purpose reads as an empty string.
    QString edited() { return pane->editedLabel()->isVisibleTo(pane.get()) ? pane->editedLabel()->text() : QString(); }
};

void removeNote()
{
    // Made only to learn where the note is kept. If there is no file, remove() just returns false.
    NoteStore probe;
    QFile::remove(probe.path());
}

} // namespace

class NotePaneTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Has to run before a Rig is made, because its store picks up the saved note on creation.
    void init() { removeNote(); }

    void emptyNote()
    {
        Rig rig;
        QCOMPARE(rig.editor().placeholderText(), QStringLiteral("Jot something down. It saves as you type."));
        QVERIFY(rig.editor().toPlainText().isEmpty());
        QCOMPARE(rig.edited(), QString());
        QVERIFY(!rig.pane->copyChip()->isEnabled());
        QCOMPARE(rig.pane->copyChip()->opacity(), 0.5);
        QCOMPARE(rig.pane->copyChip()->text(), QStringLiteral("Copy"));
        QCOMPARE(rig.editor().height(), NotePane::kEditorHeight - 20);
    }

    void editTime_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("just typed") << 0 << "Edited just now";
        QTest::newRow("30 s") << 30 << "Edited just now";
        // The last whole second that still counts as just now. Further on the age is cut to whole
        // units: 300 s is 5m, and 2 * 86400 + 5 s is 2d.
        QTest::newRow("59 s") << 59 << "Edited just now";
        QTest::newRow("5 min") << 300 << "Edited 5m ago";
        QTest::newRow("3 h") << 3 * 3600 << "Edited 3h ago";
        QTest::newRow("2 days") << 2 * 86400 + 5 << "Edited 2d ago";
    }
    void editTime()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        Rig rig;
        rig.type(QStringLiteral("milk"));
        QCOMPARE(rig.edited(), QStringLiteral("Edited just now"));
        rig.clock.advance(std::chrono::seconds(seconds));
        // Computed when the tab is drawn again: no timer refreshes it.
        if (seconds > 0)
            QCOMPARE(rig.clock.pendingTimers(), 0);
        // The pane built here works out the age from the clock again, which is the only way the
        // text gets older.
        rig.show();
        QCOMPARE(rig.edited(), text);
    }

    void clearingHidesTheTime()
    {
        Rig rig;
        rig.type(QStringLiteral("ab"));
        QVERIFY(!rig.edited().isEmpty());
        QTest::keyClick(&rig.editor(), Qt::Key_Backspace);
        QTest::keyClick(&rig.editor(), Qt::Key_Backspace);
        QVERIFY(rig.note->text().isEmpty());
        // Clearing is an edit too and keeps its time. The label is therefore hidden because the
        // text is empty, not because a time is missing.
        QVERIFY(rig.note->edited().isValid());
        QCOMPARE(rig.edited(), QString());
        QVERIFY(!rig.pane->copyChip()->isEnabled());
    }

    void typingGoesToTheStoreAndKeepsTheCaret()
    {
        Rig rig;
        rig.type(QStringLiteral("Buy oat milk"));
        QCOMPARE(rig.note->text(), QStringLiteral("Buy oat milk"));
        // Into the middle: the store's change comes back and must leave the caret alone.
        QTextCursor cursor = rig.editor().textCursor();
        // Just after "Buy ". The five characters typed there must leave the caret at 4 + 5 = 9; if
        // the store's change reset the editor's text, the caret would be lost.
        cursor.setPosition(4);
        rig.editor().setTextCursor(cursor);
        rig.type(QStringLiteral("more "));
        QCOMPARE(rig.note->text(), QStringLiteral("Buy more oat milk"));
        QCOMPARE(rig.editor().textCursor().position(), 9);
        QTest::keyClick(&rig.editor(), Qt::Key_Return);
        QCOMPARE(rig.note->text(), QStringLiteral("Buy more \noat milk"));
        // A change from elsewhere reaches the editor.
        rig.note->setText(QStringLiteral("other"));
        QCOMPARE(rig.editor().toPlainText(), QStringLiteral("other"));
    }

    void showingANoteChangesNoneOfItsCharacters()
    {
        // Non-breaking spaces and line separators in the file, and a final line break:
        // opening the tab writes nothing and keeps them; typing keeps the others untouched.
        const QString text = QStringLiteral("a\u00a0b\u2028c\n");
        {
            // This store is gone before the Rig is made, so the Rig's store has to read the text
            // from the file.
            ManualClock clock;
            NoteStore note(clock);
            note.setText(text);
        }
        Rig rig(false);
        QCOMPARE(rig.note->text(), text);
        // Attached before the pane exists, so a change made while it is being built would be
        // counted too.
        QSignalSpy changes(rig.note.get(), &NoteStore::textChanged);
        rig.show();
        // Gives anything put off to a timer the chance to write before the count is checked.
        rig.clock.advance(1s);
        QCOMPARE(changes.count(), 0);
        // Only the lengths can be compared, as Qt's toPlainText() returns plain spaces and line
        // breaks for non-breaking spaces and line separators. The same conversion would damage the
        // note if the pane stored that text as it is.
        QCOMPARE(rig.editor().toPlainText().size(), text.size());
        rig.editor().moveCursor(QTextCursor::End);
        rig.type(QStringLiteral("d"));
        QCOMPARE(rig.note->text(), text + QLatin1Char('d'));
    }

    void copy()
    {
        Rig rig;
        // Outer spaces, a tab, a line break and an emoji made of two UTF-16 units: the copy must
        // be exact, with nothing trimmed.
        const QString text = QStringLiteral("  Zwei Äpfel, 🍎\n\tund Brot  ");
        rig.note->setText(text);
        QVERIFY(rig.pane->copyChip()->isEnabled());
        QCOMPARE(rig.pane->copyChip()->opacity(), 1.0);
        QTest::mouseClick(rig.pane->copyChip(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        QCOMPARE(rig.pane->copyChip()->text(), QStringLiteral("Copied"));
        QCOMPARE(rig.pane->copyChip()->tint(), std::optional(Theme::ok()));

        // A second copy 1 s later does not make "Copied" last longer.
        rig.clock.advance(1000ms);
        QTest::mouseClick(rig.pane->copyChip(), Qt::LeftButton);
        // 1000 + 399 = 1399 ms after the first click. One more millisecond completes its 1400 ms,
        // though the second click is then only 400 ms old.
        rig.clock.advance(399ms);
        QVERIFY(rig.pane->copied());
        rig.clock.advance(1ms);
        QVERIFY(!rig.pane->copied());
        QCOMPARE(rig.pane->copyChip()->text(), QStringLiteral("Copy"));
        QCOMPARE(rig.pane->copyChip()->tint(), std::nullopt);
        // The second click has left no timer of its own behind.
        QCOMPARE(rig.clock.pendingTimers(), 0);
        // A later copy gets its full 1.4 s.
        QTest::mouseClick(rig.pane->copyChip(), Qt::LeftButton);
        rig.clock.advance(1399ms);
        QVERIFY(rig.pane->copied());
        rig.clock.advance(1ms);
        QVERIFY(!rig.pane->copied());
    }

    void keyboardRequest_data()
    {
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("mine");
        QTest::newRow("asked before the tab is built") << true << true;
        QTest::newRow("asked while it shows") << false << true;
        QTest::newRow("the clipboard's request") << false << false;
        QTest::newRow("the clipboard's request, before") << true << false;
    }
    void keyboardRequest()
    {
        QFETCH(bool, before);
        QFETCH(bool, mine);
        Rig rig(false);
        QWidget window; // stands for the panel holding the pane
        window.resize(700, 220);
        window.show();
        // A widget gets the keyboard focus only in an active window, so hasFocus() below would
        // mean nothing without this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const auto request = mine ? NotchModel::KeyFocus::note : NotchModel::KeyFocus::clipSearch;
        int changes = 0;
        // Connected before either way of asking, so the request itself counts as the first change.
        connect(&rig.model, &NotchModel::keyFocusChanged, this, [&] { ++changes; });
        if (before)
            rig.model.setKeyFocus(request);
        rig.pane = std::make_unique<NotePane>(*rig.note, rig.model, rig.pasteboard, rig.clock, &window);
        rig.pane->show();
        if (!before)
            rig.model.setKeyFocus(request);
        QCoreApplication::processEvents();
        if (mine) {
            // The pane clears a request once it has taken it, so that it is not answered again
            // later.
            QCOMPARE(rig.model.keyFocus(), std::nullopt);
            QCOMPARE(changes, 2); // set, then cleared once
            QTRY_VERIFY(rig.editor().hasFocus());
        } else {
            // A request meant for another tab stays in place for that tab, and the editor does not
            // take the focus.
            QCOMPARE(rig.model.keyFocus(), std::optional(request));
            QCOMPARE(changes, 1);
            QVERIFY(!rig.editor().hasFocus());
        }
        // The window is declared after the rig and so is destroyed first, and it would delete the
        // pane as its child. The rig's unique_ptr would then delete it a second time, so the pane
        // has to go now.
        rig.pane.reset();
    }
};

KESTRUM_TEST_MAIN(NotePaneTest)
#include "tst_notepane.moc"
