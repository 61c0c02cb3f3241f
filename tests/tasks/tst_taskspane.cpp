/*
 * Drives the tasks tab with synthetic keys and clicks and checks what it shows, what it stores and
 * where the keyboard goes. Rig joins a real TaskStore, a NotchModel and a ManualClock to a
 * TasksPane in a window. Input goes to the text fields or to rectangles asked from the list, and
 * results are read from the pane, the store or the file. Animations move with the manual clock, so
 * a test calls settle() before it checks where they end. Tasks are looked up by title, so the
 * titles within one Rig must differ.
 */
#include "ManualClock.h"
#include "TestMain.h"
#include "core/Storage.h"
#include "notch/NotchModel.h"
#include "tasks/PlainField.h"
#include "tasks/TaskList.h"
#include "tasks/TaskNoteEditor.h"
#include "tasks/TaskStore.h"
#include "tasks/TasksPane.h"
#include "ui/Badge.h"
#include "ui/Theme.h"

#include <QFile>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalSpy>

using namespace std::chrono_literals;
using Part = TaskRow::Part;

namespace {

// The file once the store's writer has caught up.
QByteArray onDisk(TaskStore& store)
{
    store.flush();
    QFile file(Storage::path(QStringLiteral("tasks.json")));
    // A file that cannot be opened reads as empty, so a contains() check on it fails instead of
    // stopping the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The tasks tab in a window of its own, on a real store in the test's home.
struct Rig
{
    // The order of these members matters. They are destroyed from the bottom up: the window goes
    // first and takes the pane, its child, with it, while the store, the model and the clock that
    // the pane was given are still there.
    ManualClock clock;
    NotchModel model{NotchGeometry(), clock};
    TaskStore store;
    QWidget window;
    // Owned by the window. Null until show() has run, so with `build` false neither list(),
    // field() nor the key and click helpers may be used before it.
    TasksPane* pane = nullptr;

    // Tasks given oldest first, so the first one ends up at the bottom of the list.
    explicit Rig(const QStringList& titles = {}, bool build = true)
    {
        for (const QString& title : titles)
            store.add(title);
        window.resize(676, 216);
        if (build)
            show();
    }
    // Separate from the constructor so that a test can change the model or the window before the
    // pane exists, as keyboardRequest does.
    void show()
    {
        pane = new TasksPane(store, model, clock, &window);
        pane->resize(window.size());
        window.show();
        pane->show();
        // A failed QVERIFY leaves this helper and not the test that called it: the test is marked
        // as failed but may run on.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        settle();
    }
    // Lets every animation land.
    void settle()
    {
        // The clock is moved first, so that what the animations post on landing is delivered by
        // processEvents afterwards.
        clock.advance(1500ms);
        QCoreApplication::processEvents();
    }
    TaskList& list() { return *pane->list(); }
    PlainField& field() { return *pane->addField(); }
    // The first task with this title, or a null id when there is none.
    QUuid id(const QString& title) const
    {
        for (const TaskItem& task : store.tasks()) {
            if (task.title == title)
                return task.id;
        }
        return {};
    }
    // The title must exist, because the store gives a null pointer for an unknown id and it is
    // dereferenced here. The reference points into the store's own list, so it should be read at
    // once and not held across a change.
    const TaskItem& task(const QString& title) const { return *store.task(id(title)); }
    void key(Qt::Key key) { QTest::keyClick(&field(), key); }
    void type(const QString& text) { QTest::keyClicks(&field(), text); }
    void click(QPointF at) { QTest::mouseClick(&list(), Qt::LeftButton, {}, at.toPoint()); }
    // The null default for `subtask` stands for the parts of the task's own row. A part that is
    // not on show has an empty rectangle; the check stops there, as a click on its centre would
    // land on some other place in the list.
    void click(const QString& title, Part part, const QUuid& subtask = {})
    {
        const QRectF rect = list().partRect(id(title), part, subtask);
        QVERIFY2(!rect.isEmpty(), qPrintable(title));
        click(rect.center());
    }
    // Three outcomes: nothing when no row is selected, the title of the selected task, or "(gone)"
    // when the list still holds the id of a task that the store no longer has.
    std::optional<QString> selected() const
    {
        const std::optional<QUuid> id = pane->list()->selected();
        if (!id)
            return std::nullopt;
        return store.task(*id) ? store.task(*id)->title : QStringLiteral("(gone)");
    }
};

} // namespace

class TasksPaneTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and each data row. A Rig's store reads this file when it is
    // built, so tasks left by the previous test would show up in the next.
    void init() { QFile::remove(Storage::path(QStringLiteral("tasks.json"))); }

    // An empty `fold` means that there is no fold button. Completed tasks count in the fold text
    // and not in the counter: three open and one done give "3 to do" and "1 completed".
    void headerAndFold_data()
    {
        QTest::addColumn<QStringList>("open");
        QTest::addColumn<QStringList>("done");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<bool>("okTint");
        QTest::addColumn<QString>("fold");
        QTest::newRow("no tasks") << QStringList{} << QStringList{} << "All done" << true << "";
        QTest::newRow("only completed") << QStringList{} << QStringList{"a", "b"} << "All done" << true
                                        << "2 completed";
        QTest::newRow("open and completed") << QStringList{"a", "b", "c"} << QStringList{"d"} << "3 to do" << false
                                            << "1 completed";
        QTest::newRow("one open") << QStringList{"a"} << QStringList{} << "1 to do" << false << "";
    }
    void headerAndFold()
    {
        QFETCH(QStringList, open);
        QFETCH(QStringList, done);
        QFETCH(QString, counter);
        QFETCH(bool, okTint);
        QFETCH(QString, fold);
        // The tasks to complete are added last and then ticked one by one by title, so no title
        // may be in both lists.
        Rig rig(open + done);
        for (const QString& title : done)
            rig.store.toggle(rig.id(title));
        rig.settle();
        QCOMPARE(rig.pane->counter()->text(), counter);
        QCOMPARE(rig.pane->counter()->textColor(), okTint ? Theme::ok() : Theme::mute());
        // Both sides are booleans: the message has a place exactly when no task is open, even if
        // there are completed ones under the fold.
        QCOMPARE(!rig.list().emptyRect().isEmpty(), open.isEmpty()); // "Nothing left to do."
        QCOMPARE(rig.list().foldText(), fold);
        for (const QString& title : open)
            QVERIFY(!rig.list().rowRect(rig.id(title)).isEmpty());
        for (const QString& title : done)
            QVERIFY(rig.list().rowRect(rig.id(title)).isEmpty()); // folded
        // Without completed tasks there is no button to click, so the rest does not apply.
        if (fold.isEmpty())
            return;
        QCOMPARE(rig.list().foldTurn(), 0.0);
        rig.click(rig.list().foldRect().center());
        // foldTurn is animated from 0 to 1, and the completed rows get their final places only
        // once it has landed.
        rig.settle();
        QVERIFY(rig.list().showCompleted());
        QCOMPARE(rig.list().foldTurn(), 1.0); // the chevron points down
        for (const QString& title : done) {
            const QRectF row = rig.list().rowRect(rig.id(title));
            QVERIFY(!row.isEmpty());
            QVERIFY(row.top() > rig.list().foldRect().top()); // below the button
        }
        rig.click(rig.list().foldRect().center());
        rig.settle();
        QVERIFY(!rig.list().showCompleted());
    }

    void arrows()
    {
        Rig rig({"oldest", "middle", "newest"});
        using S = std::optional<QString>;
        // Up with nothing selected does not wrap round to the bottom row.
        rig.key(Qt::Key_Up);
        QCOMPARE(rig.selected(), S());
        rig.key(Qt::Key_Down);
        QCOMPARE(rig.selected(), S("newest"));
        // From the top the rows are newest, middle, oldest, so two more presses reach the last
        // one.
        rig.key(Qt::Key_Down);
        rig.key(Qt::Key_Down);
        QCOMPARE(rig.selected(), S("oldest"));
        rig.key(Qt::Key_Down);
        QCOMPARE(rig.selected(), S("oldest")); // stays on the last
        rig.key(Qt::Key_Up);
        rig.key(Qt::Key_Up);
        QCOMPARE(rig.selected(), S("newest"));
        rig.key(Qt::Key_Up);
        QCOMPARE(rig.selected(), S()); // leaves the list; the field keeps the keyboard
        // A widget has focus only in an active window, so the check is waived if the window has
        // lost activation meanwhile.
        QVERIFY(rig.field().hasFocus() || !rig.window.isActiveWindow());

        // Selected: highlighted while closed, never while open.
        rig.key(Qt::Key_Down);
        // The first argument says whether the row is open. The same selected look gives 1 for a
        // closed row and 0 once Return has opened it.
        QCOMPARE(TaskRow::highlight(false, rig.list().look(rig.id("newest"))), 1.0);
        rig.key(Qt::Key_Return);
        QCOMPARE(TaskRow::highlight(true, rig.list().look(rig.id("newest"))), 0.0);
        // Completed rows are never selected.
        QCOMPARE(rig.list().look(rig.id("middle")).selected, false);
    }

    void arrowsWithNoOpenTaskLeaveTheCaret()
    {
        Rig rig({"done"});
        // With its one task completed the list has nothing that an arrow could select.
        rig.store.toggle(rig.id("done"));
        rig.type(QStringLiteral("abc"));
        // Position 1 of 3 is neither end, so a jump to the start (0) or to the end (3) would both
        // be noticed.
        rig.field().setCursorPosition(1);
        for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down}) {
            rig.key(key);
            QCOMPARE(rig.field().cursorPosition(), 1);
            QCOMPARE(rig.field().text(), QStringLiteral("abc"));
        }
        QCOMPARE(rig.selected(), std::nullopt);
    }

    // Space ticks a task only if the field is completely empty and a task is selected. In the
    // other cases it is an ordinary character, also after nothing but spaces.
    void space_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("select");
        QTest::addColumn<bool>("ticks");
        QTest::addColumn<QString>("after");
        QTest::newRow("empty, nothing selected: a space") << "" << false << false << " ";
        QTest::newRow("text, a task selected: a space") << "ab" << true << false << "ab ";
        QTest::newRow("spaces only, a task selected: another") << "  " << true << false << "   ";
        QTest::newRow("empty, a task selected: ticks it") << "" << true << true << "";
    }
    void space()
    {
        QFETCH(QString, text);
        QFETCH(bool, select);
        QFETCH(bool, ticks);
        QFETCH(QString, after);
        Rig rig({"older", "newer"});
        if (select)
            rig.key(Qt::Key_Down);
        rig.field().setText(text); // typed spaces would tick the task at the first one
        rig.key(Qt::Key_Space);
        QCOMPARE(rig.field().text(), after);
        QCOMPARE(rig.task("newer").done, ticks);
        QCOMPARE(rig.task("older").done, false);
        if (ticks) {
            // Ticking with Space drops the selection, so the next Down starts from the top of the
            // open tasks. "newer" is completed by then, which leaves "older" as the first.
            QCOMPARE(rig.selected(), std::nullopt);
            rig.key(Qt::Key_Down);
            QCOMPARE(rig.selected(), std::optional<QString>("older")); // the newest open one now
        } else {
            QCOMPARE(rig.selected().has_value(), select);
        }
    }

    void returnKey()
    {
        Rig rig({"older", "newer"});
        // With text: added at the top, the field emptied.
        rig.type(QStringLiteral("  Buy milk \t"));
        rig.key(Qt::Key_Return);
        QCOMPARE(rig.store.tasks().first().title, QStringLiteral("Buy milk"));
        QCOMPARE(rig.field().text(), QString());
        QVERIFY(onDisk(rig.store).contains("Buy milk"));
        // Only spaces: emptied, nothing added, nothing written.
        const QByteArray before = onDisk(rig.store);
        rig.type(QStringLiteral("   "));
        rig.key(Qt::Key_Return);
        QCOMPARE(rig.field().text(), QString());
        QCOMPARE(rig.store.tasks().size(), 3);
        QCOMPARE(onDisk(rig.store), before);

        // Empty with a selection: opens the row, again closes it; selection and field stay.
        rig.key(Qt::Key_Down);
        // "Buy milk" was added on top, so the rows are "Buy milk", "newer", "older" and the second
        // press lands on "newer".
        rig.key(Qt::Key_Down);
        QCOMPARE(rig.selected(), std::optional<QString>("newer"));
        rig.key(Qt::Key_Return);
        QCOMPARE(rig.list().expanded(), std::optional(rig.id("newer")));
        // The note editor exists while a row is open.
        QVERIFY(rig.list().noteEditor());
        rig.key(Qt::Key_Return);
        QCOMPARE(rig.list().expanded(), std::nullopt);
        QCOMPARE(rig.selected(), std::optional<QString>("newer"));
        QCOMPARE(rig.store.tasks().size(), 3);
        // Opening one closes the other.
        rig.key(Qt::Key_Return);
        // The arrow moves the selection to "older" while "newer" is still open; it is the Return
        // after it that opens one and closes the other.
        rig.key(Qt::Key_Down);
        rig.key(Qt::Key_Return);
        QCOMPARE(rig.list().expanded(), std::optional(rig.id("older")));
        QCOMPARE(onDisk(rig.store), before); // opening rows writes nothing
    }

    // The selection holds a task's id. It therefore follows a task into the completed section, and
    // it does not pass to the neighbour that takes the place of a deleted row.
    void selectionIsATaskNotAPlace()
    {
        Rig rig({"older", "newer"});
        rig.key(Qt::Key_Down);
        // Ticked with the mouse, then Space (empty field) ticks it back.
        rig.click(QStringLiteral("newer"), Part::check);
        QVERIFY(rig.task("newer").done);
        // The mouse click left the task selected, though it has moved to the completed section, so
        // this Space still finds it.
        rig.key(Qt::Key_Space);
        QVERIFY(!rig.task("newer").done);
        QCOMPARE(rig.field().text(), QString());
        // Deleted: Space finds nothing to tick and only clears the selection.
        rig.key(Qt::Key_Down);
        // The row has just come back among the open ones; its animation must land before its
        // rectangle is used for a click.
        rig.settle();
        rig.click(QStringLiteral("newer"), Part::remove);
        QCOMPARE(rig.store.tasks().size(), 1);
        rig.key(Qt::Key_Space);
        QCOMPARE(rig.selected(), std::nullopt);
        QCOMPARE(rig.field().text(), QString());
        // "older" has moved up into the deleted row's place and must not be ticked in its stead.
        QVERIFY(!rig.task("older").done);
    }

    void rowsOpenAndClose()
    {
        Rig rig({"a", "b"});
        rig.click(QStringLiteral("a"), Part::title);
        QCOMPARE(rig.list().expanded(), std::optional(rig.id("a")));
        rig.click(QStringLiteral("b"), Part::chevron);
        QCOMPARE(rig.list().expanded(), std::optional(rig.id("b")));
        rig.settle();
        // turn is 1 for an open row and 0 for a closed one, with values between while it moves.
        QCOMPARE(rig.list().look(rig.id("b")).turn, 1.0);
        QCOMPARE(rig.list().look(rig.id("a")).turn, 0.0);
        rig.click(QStringLiteral("b"), Part::title);
        QCOMPARE(rig.list().expanded(), std::nullopt);
        QVERIFY(!rig.list().noteEditor());

        // Ticking an open row off closes it and sends it to the completed section.
        rig.click(QStringLiteral("a"), Part::title);
        rig.click(QStringLiteral("a"), Part::check);
        QVERIFY(rig.task("a").done);
        QCOMPARE(rig.list().expanded(), std::nullopt);
        // The completed section is still folded, so the row has no rectangle until the fold is
        // opened below.
        QVERIFY(rig.list().rowRect(rig.id("a")).isEmpty());
        QCOMPARE(rig.list().foldText(), QStringLiteral("1 completed"));
        // Ticked again from the unfolded section, it is back among the open ones.
        rig.click(rig.list().foldRect().center());
        rig.settle();
        rig.click(QStringLiteral("a"), Part::check);
        QVERIFY(!rig.task("a").done);
        QCOMPARE(rig.list().foldText(), QString());
    }

    void subtasks()
    {
        Rig rig({"Buy milk"});
        const QUuid id = rig.id("Buy milk");
        rig.click(QStringLiteral("Buy milk"), Part::title);
        // Kept so that it can be compared after the saves: a list that rebuilt its rows on every
        // change would give another field and lose the typing.
        PlainField* field = rig.list().subtaskField();
        QVERIFY(field);
        QCOMPARE(field->placeholderText(), QStringLiteral("Add a subtask"));
        for (const QString& title : {QStringLiteral("Oat"), QStringLiteral("Soy"), QStringLiteral("Rice")}) {
            QTest::keyClicks(field, title);
            QTest::keyClick(field, Qt::Key_Return);
            QCOMPARE(field->text(), QString());
        }
        QTest::keyClicks(field, QStringLiteral("   "));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(field->text(), QString());
        QCOMPARE(rig.task("Buy milk").subtasks.size(), 3);
        QCOMPARE(rig.task("Buy milk").subtasks.last().title, QStringLiteral("Rice"));
        // Three subtasks have been stored by now; the blank one emptied the field and added
        // nothing.
        QCOMPARE(rig.list().subtaskField(), field); // the same field through the saves

        // 2/3 in a grey badge, then 3/3 in the ok colour; the task itself stays open.
        const auto subs = rig.task("Buy milk").subtasks;
        rig.click(QStringLiteral("Buy milk"), Part::subtaskCheck, subs[0].id);
        rig.click(QStringLiteral("Buy milk"), Part::subtaskCheck, subs[1].id);
        QCOMPARE(rig.list().row(id)->badgeText(), QStringLiteral("2/3"));
        QCOMPARE(rig.list().row(id)->badgeTint(), std::nullopt);
        rig.click(QStringLiteral("Buy milk"), Part::subtaskCheck, subs[2].id);
        QCOMPARE(rig.list().row(id)->badgeText(), QStringLiteral("3/3"));
        QCOMPARE(rig.list().row(id)->badgeTint(), std::optional(Theme::ok()));
        QVERIFY(!rig.task("Buy milk").done);
        // Ticking the last subtask does not tick the task, so it still counts as open.
        QCOMPARE(rig.pane->counter()->text(), QStringLiteral("1 to do"));

        // Removing them all hides the badge.
        for (const SubTask& sub : subs)
            rig.click(QStringLiteral("Buy milk"), Part::subtaskRemove, sub.id);
        QVERIFY(rig.task("Buy milk").subtasks.isEmpty());
        QVERIFY(!rig.list().row(id)->showsBadge());

        // A half-typed subtask stays when the row is closed and opened again.
        QTest::keyClicks(rig.list().subtaskField(), QStringLiteral("Alm"));
        rig.click(QStringLiteral("Buy milk"), Part::title);
        rig.click(QStringLiteral("Buy milk"), Part::title);
        // The field is asked for again, because closing the row may have ended the one that
        // `field` points to.
        QCOMPARE(rig.list().subtaskField()->text(), QStringLiteral("Alm"));
    }

    void noteTypingKeepsFocusAndCaretThroughTheSaves()
    {
        Rig rig({"Call Anna", "Book flights"});
        const QUuid id = rig.id("Call Anna");
        rig.store.setNote(id, QStringLiteral("ask  about "));
        // Attached after the note was set, so that the count starts at zero and covers just what
        // opening and typing cause.
        QSignalSpy saves(&rig.store, &TaskStore::tasksChanged);
        rig.click(QStringLiteral("Call Anna"), Part::title);
        QCOMPARE(saves.count(), 0); // the note is shown, not written back
        TaskNoteEditor* editor = rig.list().noteEditor();
        QVERIFY(editor);
        // The double space and the one at the end come through as they were stored: notes are not
        // trimmed.
        QCOMPARE(editor->toPlainText(), QStringLiteral("ask  about "));
        QCOMPARE(editor->placeholderText(), QStringLiteral("Add note"));
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());
        editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor, QStringLiteral("Friday"));
        QCOMPARE(saves.count(), 6); // one save per keystroke
        QVERIFY(onDisk(rig.store).contains("ask  about Friday"));
        QCOMPARE(rig.list().noteEditor(), editor);
        QVERIFY(editor->hasFocus());
        // "ask  about " has 11 characters and "Friday" 6, so a caret still at the end is at 17. A
        // note loaded anew into the editor would have moved it.
        QCOMPARE(editor->textCursor().position(), 17);
        // In the middle of a word, too.
        QTextCursor cursor = editor->textCursor();
        // Between "as" and "k": two letters typed there leave the caret at 4.
        cursor.setPosition(2);
        editor->setTextCursor(cursor);
        QTest::keyClicks(editor, QStringLiteral("XY"));
        QCOMPARE(rig.task("Call Anna").note, QStringLiteral("asXYk  about Friday"));
        QCOMPARE(editor->textCursor().position(), 4);
        QVERIFY(editor->hasFocus());

        // It grows up to four lines, then scrolls.
        const int oneLine = editor->height();
        QCOMPARE(oneLine, int(TaskRow::kNoteMinHeight));
        // Six turns add a line each, seven lines in all, which is well past the limit of four. The
        // caret goes to the end first because it was left inside a word.
        for (int i = 0; i < 6; ++i) {
            editor->moveCursor(QTextCursor::End);
            QTest::keyClick(editor, Qt::Key_Return);
            QTest::keyClicks(editor, QStringLiteral("line"));
        }
        // Lets posted resize and layout events through before heights are read.
        QCoreApplication::processEvents();
        QCOMPARE(editor->visibleLines(), 4);
        QVERIFY(editor->height() > oneLine * 2);
        QCOMPARE(editor->height(), editor->preferredHeight());
        QCOMPARE(rig.list().rowRect(id).height(), rig.list().row(id)->height());
        // The list makes room for it.
        QCOMPARE(rig.list().contentHeight(), int(std::ceil(34 + 2 + rig.list().row(id)->height())));

        // Closed, the note shows as a mark; emptied, the mark goes and the note is stored empty.
        rig.click(QStringLiteral("Call Anna"), Part::title);
        QVERIFY(rig.list().row(id)->showsNoteMark());
        rig.click(QStringLiteral("Call Anna"), Part::title);
        rig.list().noteEditor()->selectAll();
        QTest::keyClick(rig.list().noteEditor(), Qt::Key_Delete);
        QCOMPARE(rig.task("Call Anna").note, QString());
        rig.click(QStringLiteral("Call Anna"), Part::title);
        QVERIFY(!rig.list().row(id)->showsNoteMark());
        QVERIFY(onDisk(rig.store).contains("\"note\":\"\""));
    }

    void hoverShowsTheButtonsAndRests()
    {
        Rig rig({"a"});
        const QUuid id = rig.id("a");
        QCOMPARE(rig.list().look(id).hover, 0.0);
        QTest::mouseMove(&rig.list(), rig.list().partRect(id, Part::title).center().toPoint());
        // Waits for the mouse move to arrive through the event loop. The manual clock stands still
        // meanwhile, so the fade begins at a known time.
        QTRY_VERIFY(rig.list().animating());
        // At 60 ms the fade is under way, at 160 ms it is complete, and the last 50 ms give the
        // animation time to stop itself.
        rig.clock.advance(60ms);
        const double midway = rig.list().look(id).hover;
        QVERIFY(midway > 0 && midway < 1);
        rig.clock.advance(100ms);
        QCOMPARE(rig.list().look(id).hover, 1.0);
        QCOMPARE(TaskRow::highlight(false, rig.list().look(id)), 1.0);
        rig.clock.advance(50ms);
        QVERIFY(!rig.list().animating());
        // A timer left pending would wake the program for as long as the pane is shown.
        QCOMPARE(rig.clock.pendingTimers(), 0); // nothing ticks at rest
    }

    void keyboardRequest_data()
    {
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("mine");
        QTest::newRow("asked before the tab is built") << true << true;
        QTest::newRow("asked while it shows") << false << true;
        QTest::newRow("the clipboard's request") << false << false;
    }
    void keyboardRequest()
    {
        QFETCH(bool, before);
        QFETCH(bool, mine);
        // Built without the pane, so that the request can also be made before there is anything to
        // answer it.
        Rig rig({}, false);
        // Declared after the rig and so destroyed before it: it leaves the window's children by
        // itself, and the window does not delete it a second time.
        QLineEdit elsewhere(&rig.window); // whatever had the keyboard before
        elsewhere.setFocus();
        const auto request = mine ? NotchModel::KeyFocus::newTask : NotchModel::KeyFocus::clipSearch;
        int changes = 0;
        // Connected before either place where the request is set, so no change is missed.
        connect(&rig.model, &NotchModel::keyFocusChanged, this, [&] { ++changes; });
        if (before)
            rig.model.setKeyFocus(request);
        rig.show();
        if (!before)
            rig.model.setKeyFocus(request);
        QCoreApplication::processEvents();
        if (mine) {
            QCOMPARE(rig.model.keyFocus(), std::nullopt);
            QCOMPARE(changes, 2); // set, then answered once
            QTRY_VERIFY(rig.field().hasFocus());
            rig.type(QStringLiteral("Typed at once"));
            QCOMPARE(rig.field().text(), QStringLiteral("Typed at once"));
        } else {
            // A request meant for another tab stays in the model unanswered: the single change is
            // the test's own, and the focus does not move.
            QCOMPARE(rig.model.keyFocus(), std::optional(request));
            QCOMPARE(changes, 1);
            QVERIFY(!rig.field().hasFocus());
            QVERIFY(elsewhere.hasFocus());
        }
    }

    void heightFollowsTheList()
    {
        Rig rig({"a"});
        // The height with one closed row, the base for both comparisons below.
        const int one = rig.pane->sizeHint().height();
        rig.store.add(QStringLiteral("b"));
        QCOMPARE(rig.pane->sizeHint().height(), one + 34 + 2);
        rig.click(QStringLiteral("b"), Part::title);
        // one + 36 is the height with two closed rows, so opening one must add more than 26 to it.
        QVERIFY(rig.pane->sizeHint().height() > one + 36 + 26);
    }
};

KESTRUM_TEST_MAIN(TasksPaneTest)
#include "tst_taskspane.moc"
