/*
 * Drives the focus, tasks and note tabs from outside, with shortcuts, typing and clicks sent by
 * xdotool to the X server, then checks the panes, the stores and the saved files. Most tests share
 * one AppDelegate in this process, opening a pane with openWith and ending with close. Two tests
 * drop that app and start it again, one to prove the task list is reloaded, the other to make room
 * for the built kestrum program as a separate process. The shared app lives on m_clock, which
 * settle moves forward, while waitUntil and the QTRY macros wait in real time.
 */
#include "DesktopInput.h"
#include "LaunchedApp.h"
#include "ManualClock.h"
#include "NotchWindows.h"
#include "PrivateBus.h"
#include "TestMain.h"
#include "app/AppDelegate.h"
#include "core/Storage.h"
#include "focus/FocusPane.h"
#include "focus/FocusRing.h"
#include "focus/FocusTimer.h"
#include "focus/MinuteStepper.h"
#include "focus/PresetPicker.h"
#include "focus/StepperButton.h"
#include "notch/NotchModel.h"
#include "note/NotePane.h"
#include "note/NoteStore.h"
#include "shell/NotchPanel.h"
#include "shell/NotchWindowController.h"
#include "shell/TabButton.h"
#include "tasks/PlainField.h"
#include "tasks/TaskList.h"
#include "tasks/TaskNoteEditor.h"
#include "tasks/TaskStore.h"
#include "tasks/TasksPane.h"
#include "ui/Badge.h"
#include "ui/ChipButton.h"
#include "ui/PillButton.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QTcpServer>

#include <csignal>

using namespace std::chrono_literals;
using Part = TaskRow::Part;

namespace {

// Blocks until xdotool exits. QProcess::execute returns a negative code when the program can't
// start or crashes, so a missing xdotool reads as false like a failing one.
bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// Takes one xdotool combination such as ctrl+alt+t. Modifiers held at that moment are lifted for
// the press, so the server sees exactly the keys named.
bool key(const QString& keys)
{
    return xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
}

// Keycodes the server's keymap leaves empty, found before any of them is used.
const QList<int>& spareKeycodes()
{
    // Computed once, on the first call. Asking again after prepareKeys has filled some of these
    // keys would leave them out, and the indexes that prepareKeys counts on would shift.
    static const QList<int> spare = [] {
        QProcess xmodmap;
        xmodmap.start(QStringLiteral("xmodmap"), {QStringLiteral("-pke")});
        xmodmap.waitForFinished();
        QList<int> codes;
        for (const QByteArray& line : xmodmap.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> words = line.simplified().split(' ');
            // An empty key is printed as "keycode 97 =", which is three words; a mapped key has
            // keysyms after the equals sign and fails the size test. Keycode 8, the lowest X
            // allows, is left out too.
            if (words.size() == 3 && words[0] == "keycode" && words[2] == "=" && words[1].toInt() > 8)
                codes.append(words[1].toInt());
        }
        return codes;
    }();
    return spare;
}

// xdotool types a character missing from the keymap by remapping a key for each one, which
// can lose characters typed in a quick row; with the characters on keys of their own first,
// it only presses keys.
bool prepareKeys(const QString& text)
{
    QList<uint> missing;
    // Walks code points, not UTF-16 units, so a character outside the basic plane counts once.
    // Anything up to 0x7e is taken to be on the keymap already, and a newline is left to type. A
    // repeated character needs no second key.
    for (const uint c : text.toUcs4()) {
        if (c > 0x7e && !missing.contains(c))
            missing.append(c);
    }
    QStringList expressions;
    const QList<int>& spare = spareKeycodes();
    // Two characters share a key, the second one on its shifted level. The six in "Ελένη's café"
    // (Ε, λ, έ, ν, η, é) use i = 0, 2 and 4, and so spare[0] to spare[2]. Each call starts from
    // spare[0] again and overwrites what an earlier text put there.
    for (qsizetype i = 0; i < missing.size(); i += 2) {
        if (i / 2 >= spare.size())
            return false;
        // xmodmap takes a keysym as U and the code point in hex, padded here to four digits: é
        // becomes U00e9.
        QString line =
            QStringLiteral("keycode %1 = U%2").arg(spare[i / 2]).arg(missing[i], 4, 16, QLatin1Char('0'));
        if (i + 1 < missing.size())
            line += QStringLiteral(" U%1").arg(missing[i + 1], 4, 16, QLatin1Char('0'));
        expressions << QStringLiteral("-e") << line;
    }
    // Plain ASCII text changes no key, so it skips both xmodmap and the wait below.
    if (expressions.isEmpty())
        return true;
    if (QProcess::execute(QStringLiteral("xmodmap"), expressions) != 0)
        return false;
    QTest::qWait(300); // every client reads the new keymap
    return true;
}

// Stops at the first step that fails, leaving the earlier lines typed. The whole text's characters
// get their keys before the first line, so the keymap doesn't change halfway through.
bool type(const QString& text)
{
    if (!prepareKeys(text))
        return false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Newlines are sent as presses of Return between the lines, which leaves nothing to type for
    // an empty line.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0 && !key(QStringLiteral("Return")))
            return false;
        // The "--" ends xdotool's options: without it a line such as "- the lake, if it is warm"
        // could be read as one.
        if (!lines[i].isEmpty() && !xdotool({QStringLiteral("type"), QStringLiteral("--delay"),
                                             QStringLiteral("20"), QStringLiteral("--"), lines[i]}))
            return false;
    }
    return true;
}


// `local` is in the widget's own coordinates, and a negative x stands for the centre. A null
// widget gives false, so a failed lookup shows up in the caller's QVERIFY instead of crashing
// here.
bool clickOn(const QWidget* widget, QPointF local = {-1, -1})
{
    if (!widget)
        return false;
    const QPoint at = local.x() < 0 ? widget->rect().center() : local.toPoint();
    return DesktopInput::clickAt(widget->mapToGlobal(at));
}

// The top of the screen, where the notch opens, kept beside the build for the CI's artefacts.
void screenshot(const QString& name)
{
    QTest::qWait(60); // let the X server draw what was sent
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QString folder =
        qEnvironmentVariable("KESTRUM_BINARY_DIR", QDir::tempPath()) + QStringLiteral("/artifacts");
    // QImage::save doesn't create folders, so the folder has to exist first.
    QDir().mkpath(folder);
    // The crop is centred on x = 960 (560 + 800 / 2). A failing QVERIFY marks the running test as
    // failed but returns from this helper alone, so the caller carries on.
    QVERIFY(screen.copy(QRect(560, 0, 800, 300)).save(folder + QLatin1Char('/') + name));
}

// A file that is missing or doesn't parse gives an empty array, which the callers' size check then
// reports.
QJsonArray tasksOnDisk()
{
    QFile file(Storage::path(QStringLiteral("tasks.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).array();
}

// The "(none)" keeps a missing file apart from an empty note.
QByteArray noteOnDisk()
{
    QFile file(Storage::path(QStringLiteral("note.txt")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// Waits on real events, for at most `ms`.
bool waitUntil(const std::function<bool()>& condition, int ms = 5000)
{
    // The condition is tested before the time, so one that already holds returns at once. It may
    // do work of its own, such as calling settle, and the limit is checked after each such run.
    // qWait keeps the event loop turning, which the app in this process needs to react at all.
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        QTest::qWait(10);
    }
    return true;
}

// Port 0 lets the system choose a free one. The listening server is destroyed on return, which
// gives the port up for the kestrum process started later. The result is 0 if listening failed.
quint16 freePort()
{
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

} // namespace

// The focus, tasks and note tabs in Kestrum on the test's own X server, typed into and
// clicked with xdotool as a user would.
class FocusTasksNoteTest : public QObject
{
    Q_OBJECT

    PrivateBus m_bus;
    // Declared before m_app, so it is destroyed after it: the app's platform holds a pointer to
    // this clock.
    ManualClock m_clock;
    std::unique_ptr<AppDelegate> m_app;

    // Called with m_app empty, at the beginning and after each reset. The QVERIFY returns from
    // start alone, so a failed launch doesn't stop the calling function by itself.
    void start()
    {
        AppPlatform platform = testPlatform();
        platform.clock = &m_clock;
        QVERIFY(launch(m_app, std::move(platform)));
    }
    NotchModel& model() { return m_app->notch()->model(); }
    // Gives null while the panel has no such pane, which openWith uses as its sign that the tab
    // isn't there yet.
    template <typename Pane> Pane* pane() { return m_app->notch()->panel().findChild<Pane*>(); }
    // Lets the notch's and the panes' animations land; the timers' queued ticks run too.
    void settle(std::chrono::milliseconds span = 1200ms)
    {
        // Goes in steps of 100 ms with events handled after each, so work queued by one tick runs
        // before the next. Spans are rounded up to a full step: 250 ms makes three, 300 ms in all.
        // Hardly any real time passes, so half an hour is 18000 quick steps.
        for (auto done = 0ms; done < span; done += 100ms) {
            m_clock.advance(100ms);
            QCoreApplication::processEvents();
        }
    }
    // Opens a tab from its shortcut and waits until the panel has the keyboard.
    template <typename Pane> Pane* openWith(const QString& keys)
    {
        // The state and the pane are awaited in real time because the key press comes in through
        // the X server. The keyboard is waited for last, since keys sent before that would go
        // elsewhere. Null means that some step failed, so callers check the pointer before using
        // it.
        if (!key(keys) || !waitUntil([this] { return model().state() == NotchState::open && pane<Pane>(); }))
            return nullptr;
        settle(700ms);
        return waitUntil(NotchWindows::holdsTheKeyboard) ? pane<Pane>() : nullptr;
    }
    void close()
    {
        // The closing animation lands before this returns, so the next shortcut meets a closed
        // notch.
        model().forceClose();
        settle(700ms);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Read here, before the first remapping. Ten keys hold twenty characters; the text with
        // the most non-ASCII ones, in the quit test, has sixteen and takes eight keys.
        QVERIFY(spareKeycodes().size() >= 10);
        QVERIFY(m_bus.start());
        // Both files go before start, because the app loads them when it launches and the first
        // test expects its typed task to be the only one.
        QFile::remove(Storage::path(QStringLiteral("tasks.json")));
        QFile::remove(Storage::path(QStringLiteral("note.txt")));
        // Away from the top edge, where a resting pointer would open the notch.
        xdotool({QStringLiteral("mousemove"), QStringLiteral("960"), QStringLiteral("700")});
        start();
    }
    void cleanupTestCase() { m_app.reset(); }

    void tasksFromTheShortcutSurviveARestart()
    {
        auto* tasks = openWith<TasksPane>(QStringLiteral("ctrl+alt+t"));
        QVERIFY(tasks);
        // Typed at once into the add field.
        QVERIFY(type(QStringLiteral("Buy milk")));
        QVERIFY(key(QStringLiteral("Return")));
        QTRY_COMPARE(m_app->tasks().tasks().size(), 1);
        QCOMPARE(m_app->tasks().tasks().first().title, QStringLiteral("Buy milk"));
        // The field has to be empty again before the list keys are tried.
        QTRY_COMPARE(tasks->addField()->text(), QString());

        // Down selects it, Return opens it.
        QVERIFY(key(QStringLiteral("Down")));
        QVERIFY(key(QStringLiteral("Return")));
        // The id is kept for the second half: it is saved with the task, and finds the same row
        // after the restart.
        const QUuid id = m_app->tasks().tasks().first().id;
        QTRY_COMPARE(tasks->list()->expanded(), std::optional(id));
        // The row has to stop growing before positions inside it are used for clicks.
        settle(600ms);

        // Subtasks through their field, clicked into.
        QTRY_VERIFY(tasks->list()->subtaskField());
        QVERIFY(clickOn(tasks->list()->subtaskField()));
        // xdotool types to whatever has the keyboard, so the focus is awaited before the text is
        // sent.
        QTRY_VERIFY(tasks->list()->subtaskField()->hasFocus());
        QVERIFY(type(QStringLiteral("Oat")));
        QVERIFY(key(QStringLiteral("Return")));
        QTRY_COMPARE(m_app->tasks().tasks().first().subtasks.size(), 1);
        // No click this time: the field must keep the focus after Return, ready for the next
        // subtask.
        QVERIFY(type(QStringLiteral("Soy")));
        QVERIFY(key(QStringLiteral("Return")));
        QTRY_COMPARE(m_app->tasks().tasks().first().subtasks.size(), 2);
        settle(600ms);

        // The first one ticked, then a note.
        const QUuid oat = m_app->tasks().tasks().first().subtasks.first().id;
        // partRect is in the list's coordinates, so the click goes to the list with a local point
        // and not to a child widget.
        QVERIFY(clickOn(tasks->list(), tasks->list()->partRect(id, Part::subtaskCheck, oat).center()));
        QTRY_VERIFY(m_app->tasks().tasks().first().subtasks.first().done);
        settle(600ms);
        QVERIFY(clickOn(tasks->list()->noteEditor()));
        QTRY_VERIFY(tasks->list()->noteEditor()->hasFocus());
        QVERIFY(type(QStringLiteral("Organic if they have it")));
        QTRY_COMPARE(m_app->tasks().tasks().first().note, QStringLiteral("Organic if they have it"));
        QVERIFY(tasks->list()->noteEditor()->hasFocus()); // kept through a save per keystroke
        settle(600ms);
        screenshot(QStringLiteral("tasks-typed.png"));
        // Escape is the panel's: it closes the notch from inside a field.
        QVERIFY(key(QStringLiteral("Escape")));
        QTRY_VERIFY(model().state() != NotchState::open);
        settle(700ms);

        // Quit and start again: the same list, from the file.
        m_app.reset();
        // Read once the app is gone, so this is the very content the next start has to work from.
        const QJsonArray saved = tasksOnDisk();
        QCOMPARE(saved.size(), 1);
        const QJsonObject task = saved.first().toObject();
        QCOMPARE(task[QStringLiteral("title")].toString(), QStringLiteral("Buy milk"));
        QCOMPARE(task[QStringLiteral("note")].toString(), QStringLiteral("Organic if they have it"));
        const QJsonArray subtasks = task[QStringLiteral("subtasks")].toArray();
        QCOMPARE(subtasks.size(), 2);
        QCOMPARE(subtasks[0].toObject()[QStringLiteral("title")].toString(), QStringLiteral("Oat"));
        QVERIFY(subtasks[0].toObject()[QStringLiteral("done")].toBool());
        QCOMPARE(subtasks[1].toObject()[QStringLiteral("title")].toString(), QStringLiteral("Soy"));
        QVERIFY(!subtasks[1].toObject()[QStringLiteral("done")].toBool());

        start();
        // The old pane was destroyed with the app, so the pointer has to be fetched again.
        tasks = openWith<TasksPane>(QStringLiteral("ctrl+alt+t"));
        QVERIFY(tasks);
        const std::optional<TaskRow> row = tasks->list()->row(id);
        QVERIFY(row);
        QCOMPARE(row->task().title, QStringLiteral("Buy milk"));
        // One of the two subtasks is done, hence 1/2. The counter below counts tasks, not
        // subtasks, hence 1.
        QCOMPARE(row->badgeText(), QStringLiteral("1/2"));
        QVERIFY(row->showsNoteMark());
        QCOMPARE(tasks->counter()->text(), QStringLiteral("1 to do"));
        // Opened again, the row shows its subtasks and note.
        QVERIFY(clickOn(tasks->list(), tasks->list()->partRect(id, Part::title).center()));
        QTRY_VERIFY(tasks->list()->noteEditor());
        QCOMPARE(tasks->list()->noteEditor()->toPlainText(), QStringLiteral("Organic if they have it"));
        QVERIFY(!tasks->list()->partRect(id, Part::subtaskCheck, oat).isEmpty());
        close();
    }

    void theTasksTabAsTheUserSeesIt()
    {
        TaskStore& store = m_app->tasks();
        // Clears what the test before left in the shared store. The first id is read afresh on
        // each round because removing shortens the list.
        while (!store.tasks().isEmpty())
            store.remove(store.tasks().first().id);
        // Added oldest first, while the list shows the newest at the top. With two of them ticked
        // below, the open rows run Call Anna, Buy milk, Pay the rent.
        for (const char* title :
             {"Water the plants", "Book flights", "Pay the rent", "Buy milk", "Call Anna"})
            store.add(title);
        // Reads the store at each call, so it can be used between changes. An unknown title gives
        // a null id.
        auto idOf = [&](const QString& title) {
            for (const TaskItem& t : store.tasks()) {
                if (t.title == title)
                    return t.id;
            }
            return QUuid();
        };
        store.toggle(idOf(QStringLiteral("Water the plants")));
        store.toggle(idOf(QStringLiteral("Book flights")));
        const QUuid milk = idOf(QStringLiteral("Buy milk"));
        for (const char* sub : {"Oat", "Soy", "Rice"})
            store.addSubtask(milk, sub);
        store.toggleSubtask(milk, store.task(milk)->subtasks[0].id);
        store.toggleSubtask(milk, store.task(milk)->subtasks[1].id);
        store.setNote(milk, QStringLiteral("The organic one"));

        auto* tasks = openWith<TasksPane>(QStringLiteral("ctrl+alt+t"));
        QVERIFY(tasks);
        // Three open: the newest selected with the arrows, the next one open.
        QVERIFY(key(QStringLiteral("Down")));
        QVERIFY(key(QStringLiteral("Down")));
        QVERIFY(key(QStringLiteral("Return")));
        QTRY_COMPARE(tasks->list()->expanded(), std::optional(milk));
        QVERIFY(key(QStringLiteral("Up")));
        QTRY_COMPARE(tasks->list()->selected(), std::optional(idOf(QStringLiteral("Call Anna"))));
        // Five tasks less the two ticked ones. The subtasks don't count.
        QCOMPARE(tasks->counter()->text(), QStringLiteral("3 to do"));
        xdotool({QStringLiteral("mousemove"), QStringLiteral("1200"), QStringLiteral("260")}); // off the rows
        settle();
        screenshot(QStringLiteral("tasks.png"));

        // The completed ones, unfolded with a click, at the bottom of the list.
        const QRect fold = tasks->list()->foldRect().toAlignedRect();
        // The fold may lie below the visible part, where a click would miss it. Its place within
        // the list stays the same after scrolling, since clickOn maps it to the screen only
        // afterwards.
        tasks->scroller()->ensureVisible(fold.center().x(), fold.center().y());
        settle(300ms);
        QVERIFY(clickOn(tasks->list(), fold.center()));
        QTRY_VERIFY(tasks->list()->showCompleted());
        settle();
        // The last pixel row of the content brings the bottom into view. The settle before it
        // matters, as unfolding changes the height.
        tasks->scroller()->ensureVisible(0, tasks->list()->contentHeight() - 1);
        settle(300ms);
        QCOMPARE(tasks->list()->foldText(), QStringLiteral("2 completed"));
        screenshot(QStringLiteral("tasks-completed.png"));
        close();
    }

    void focusFromTheShortcuts()
    {
        FocusTimer& timer = m_app->focus();
        timer.reset();
        auto* focus = openWith<FocusPane>(QStringLiteral("ctrl+alt+5"));
        QVERIFY(focus);
        QCOMPARE(model().tab(), NotchTab::focus);
        settle();
        screenshot(QStringLiteral("focus-fresh.png"));
        QCOMPARE(focus->startButton()->text(), QStringLiteral("Start focus"));

        QVERIFY(clickOn(focus->startButton()));
        QTRY_VERIFY(timer.running());
        settle(1000ms);
        // Exactly one second of the test's clock has passed since the click: the waits in between
        // take real time and don't move it.
        QCOMPARE(focus->ring()->timeText(), QStringLiteral("24:59"));
        QCOMPARE(focus->startButton()->text(), QStringLiteral("Pause"));

        QVERIFY(clickOn(focus->startButton()));
        QTRY_VERIFY(!timer.running());
        QCOMPARE(focus->startButton()->text(), QStringLiteral("Resume"));
        QCOMPARE(focus->ring()->phaseLabel(), QStringLiteral("Paused"));

        // The global focus key resumes it, with the notch still open.
        QVERIFY(key(QStringLiteral("ctrl+alt+f")));
        QTRY_VERIFY(timer.running());
        QCOMPARE(focus->startButton()->text(), QStringLiteral("Pause"));

        QVERIFY(clickOn(focus->resetButton()));
        QTRY_VERIFY(timer.isFresh());
        QCOMPARE(focus->ring()->timeText(), QStringLiteral("25:00"));
        QCOMPARE(focus->startButton()->text(), QStringLiteral("Start focus"));
        QVERIFY(!focus->resetButton()->isEnabled());
        QCOMPARE(focus->resetButton()->opacity(), 0.4);

        // Session 2, a third done.
        for (int phase = 0; phase < 2; ++phase) {
            QVERIFY(clickOn(focus->startButton()));
            QTRY_VERIFY(timer.running());
            // One round runs the focus phase, the next the break, and each has to be started by a
            // click. The extra second carries the clock past the end: 25 minutes are 1500 s, so
            // the first round settles for 1501.
            settle(std::chrono::seconds(timer.remaining()) + 1s);
        }
        QCOMPARE(timer.session(), 2);
        QVERIFY(clickOn(focus->startButton()));
        QTRY_VERIFY(timer.running());
        // A third of 1500 s is 500 s, which leaves 1000 s, or 16:40.
        settle(std::chrono::seconds(timer.total() / 3));
        QCOMPARE(focus->ring()->timeText(), QStringLiteral("16:40"));
        screenshot(QStringLiteral("focus-running.png"));

        // Custom, 120 and 1 minutes, paused.
        QVERIFY(clickOn(focus->picker(), focus->picker()->segmentRect(FocusPreset::custom).center()));
        QTRY_COMPARE(timer.preset(), FocusPreset::custom);
        settle(300ms);
        // Works for any step size, since it clicks until the limit. Each click must show in the
        // value before the next is sent; one that changes nothing fails the test, so the loop
        // can't run on.
        while (timer.customFocus() < 120) {
            const int before = timer.customFocus();
            QVERIFY(clickOn(focus->focusStepper()->plus()));
            QTRY_VERIFY(timer.customFocus() > before);
        }
        while (timer.customBreak() > 1) {
            const int before = timer.customBreak();
            QVERIFY(clickOn(focus->breakStepper()->minus()));
            QTRY_VERIFY(timer.customBreak() < before);
        }
        // 120 and 1 are the ends of the two ranges, so the buttons leading past them are disabled.
        QVERIFY(!focus->focusStepper()->plus()->isEnabled());
        QVERIFY(!focus->breakStepper()->minus()->isEnabled());
        QCOMPARE(focus->ring()->timeText(), QStringLiteral("120:00"));
        QVERIFY(clickOn(focus->startButton()));
        QTRY_VERIFY(timer.running());
        // A quarter of the 120 minutes, for a partly run ring in the picture.
        settle(std::chrono::minutes(30));
        QVERIFY(clickOn(focus->startButton()));
        QTRY_VERIFY(!timer.running());
        settle(600ms);
        QCOMPARE(focus->ring()->phaseLabel(), QStringLiteral("Paused"));
        screenshot(QStringLiteral("focus-custom.png"));

        // The timer belongs to the shared app, so the preset is put back for the tests that
        // follow.
        timer.setPreset(FocusPreset::classic);
        close();
    }

    void theNoteTabAsTheUserSeesIt()
    {
        m_app->note().setText(QString());
        auto* note = openWith<NotePane>(QStringLiteral("ctrl+alt+n"));
        QVERIFY(note);
        QTRY_VERIFY(note->editor()->hasFocus());
        settle();
        // With an empty note there is nothing to copy.
        QVERIFY(!note->copyChip()->isEnabled());
        screenshot(QStringLiteral("note-empty.png"));

        // One text covers line breaks, lines starting with a dash, and Greek and accented letters
        // that need keys of their own.
        QVERIFY(type(QStringLiteral("Ideas for the weekend:\n- the lake, if it is warm\n- Ελένη's café")));
        QTRY_COMPARE(m_app->note().text(),
                     QStringLiteral("Ideas for the weekend:\n- the lake, if it is warm\n- Ελένη's café"));
        QCOMPARE(note->editedLabel()->text(), QStringLiteral("Edited just now"));
        QVERIFY(clickOn(note->copyChip()));
        QTRY_COMPARE(note->copyChip()->text(), QStringLiteral("Copied"));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), m_app->note().text());
        screenshot(QStringLiteral("note.png"));
        // "Copied" runs out on the test's clock, so it can't vanish during the real-time checks
        // above and is gone after these 1.5 seconds.
        settle(1500ms);
        QCOMPARE(note->copyChip()->text(), QStringLiteral("Copy"));
        close();
    }

    void aClickIntoTheNoteTakesTheKeyboard()
    {
        // Opened by the pointer, not by a shortcut: nothing has the keyboard until the click.
        m_app->note().setText(QStringLiteral("Start:"));
        // The one-pixel step makes sure that the pointer really moves: going to where it already
        // stands would cause no motion event.
        xdotool({QStringLiteral("mousemove"), QStringLiteral("959"), QStringLiteral("700"),
                 QStringLiteral("mousemove_relative"), QStringLiteral("1"), QStringLiteral("0")});
        QVERIFY(waitUntil([this] {
            // waitUntil doesn't move the test's clock, so the condition does it, letting the
            // hover's timers run.
            settle(100ms);
            return !m_app->notch()->hovering();
        }));
        xdotool({QStringLiteral("mousemove"), QStringLiteral("959"), QStringLiteral("5"),
                 QStringLiteral("mousemove_relative"), QStringLiteral("1"), QStringLiteral("0")});
        QVERIFY(waitUntil([this] {
            settle(100ms); // the hover delay runs on the test's clock
            return model().state() == NotchState::open;
        }));
        settle(700ms);
        QVERIFY(!model().openedByKeyboard());
        TabButton* noteTab = nullptr;
        // If no button has the note tab, noteTab stays null and clickOn fails below.
        for (TabButton* button : m_app->notch()->panel().findChildren<TabButton*>()) {
            if (button->tab() == NotchTab::note)
                noteTab = button;
        }
        QVERIFY(clickOn(noteTab));
        QTRY_VERIFY(pane<NotePane>());
        settle(500ms);
        // Changing the tab with the pointer must not focus the editor; that takes the click on the
        // text itself.
        QVERIFY(!pane<NotePane>()->editor()->hasFocus());
        QVERIFY(clickOn(pane<NotePane>()->editor()));
        QTRY_VERIFY(NotchWindows::holdsTheKeyboard());
        // The click may put the cursor anywhere in "Start:", and the typed text is expected at its
        // end.
        QVERIFY(key(QStringLiteral("ctrl+End")));
        QVERIFY(type(QStringLiteral(" typed")));
        QTRY_COMPARE(m_app->note().text(), QStringLiteral("Start: typed"));
        close();
        // Under the notch, the pointer could open it again by hovering.
        xdotool({QStringLiteral("mousemove"), QStringLiteral("960"), QStringLiteral("700")});
        settle(700ms);
    }

    void theNoteIsBackAfterAQuitRightAfterTyping()
    {
        // Kestrum itself, as the user starts it, quit by SIGTERM straight after the last key.
        m_app.reset();
        QFile::remove(Storage::path(QStringLiteral("note.txt")));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The separate process gets a listener port of its own choosing here, so it doesn't depend
        // on the default being free.
        environment.insert(QStringLiteral("KESTRUM_LISTENER_PORT"), QString::number(freePort()));
        const QString program =
            qEnvironmentVariable("KESTRUM_BINARY_DIR") + QStringLiteral("/src/app/kestrum");
        const QString text = QStringLiteral("Grüße aus Köln, Ελλάδα, Привет: ½ ✓");

        // The first run types and is stopped before the delayed save is due, so the quit itself
        // has to write the file. The second finds that text and adds to it. This process runs on
        // real time, so the waits are qWait and not settle.
        for (int run = 0; run < 2; ++run) {
            QProcess kestrum;
            kestrum.setProcessEnvironment(environment);
            kestrum.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            kestrum.start(program, {});
            QVERIFY(kestrum.waitForStarted(5000));
            // The app in this process was reset above, so the one notch counted here belongs to
            // the new process.
            QTRY_VERIFY_WITH_TIMEOUT(NotchWindows::onScreen().size() == 1, 15000);
            QTest::qWait(200); // its shortcuts are taken once the notch shows
            QVERIFY(key(QStringLiteral("ctrl+alt+n")));
            QTRY_VERIFY_WITH_TIMEOUT(NotchWindows::holdsTheKeyboard(), 5000);
            if (run == 0) {
                // Keys are remapped before the first character, so that wait of 300 ms doesn't
                // fall between the last key and the signal.
                QVERIFY(type(text));
                // Well inside the half-second save delay.
                ::kill(pid_t(kestrum.processId()), SIGTERM);
                QVERIFY(kestrum.waitForFinished(10000));
                QCOMPARE(kestrum.exitCode(), 0);
                QCOMPARE(noteOnDisk(), text.toUtf8());
            } else {
                // The text is back, with the keyboard in the editor: typing goes on after it.
                QTest::qWait(300);
                QVERIFY(key(QStringLiteral("ctrl+End")));
                QVERIFY(type(QStringLiteral(" again")));
                // Here the process is still running, so the file has to come from the delayed
                // save, and the check waits for it.
                QTRY_COMPARE_WITH_TIMEOUT(noteOnDisk(), (text + QStringLiteral(" again")).toUtf8(), 5000);
                screenshot(QStringLiteral("note-restarted.png"));
                ::kill(pid_t(kestrum.processId()), SIGTERM);
                QVERIFY(kestrum.waitForFinished(10000));
            }
        }
        // Gives the fixture its app back after the separate processes have ended.
        start();
    }
};

KESTRUM_TEST_MAIN_X11(FocusTasksNoteTest)
#include "tst_focustasksnote.moc"
