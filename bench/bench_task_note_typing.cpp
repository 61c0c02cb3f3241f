// Keystroke to repaint while typing into an open task's note, with 10, 100 and 1,000 tasks in
// the list: every keystroke stores the note and hands the whole list to the store's writer
// thread, which writes "tasks.json" while the row is drawn again. Between two keystrokes the
// writer is let finish, as between two keys a person types (untimed); with 1,000 tasks the
// keys are also sent back to back, the writer still busy. Beside it, in the same run, the
// same keystrokes into a bare QPlainTextEdit of the same size.
//
//   bench_task_note_typing [keystrokes]
//
// Runs on a private X server in a temporary HOME, so the user's own tasks are never touched.

#include "ManualClock.h"
#include "TestEnvironment.h"
#include "core/Storage.h"
#include "notch/NotchModel.h"
#include "tasks/TaskList.h"
#include "tasks/TaskNoteEditor.h"
#include "tasks/TaskStore.h"
#include "tasks/TasksPane.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Counts the paints of the widget it watches.
class PaintWatch : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

struct Timing
{
    double median = 0;
    double p90 = 0;
};

// One key into `editor`, then the event loop until the editor has been painted again;
// `between` runs after each, untimed.
Timing type(QPlainTextEdit& editor, int keystrokes, const std::function<void()>& between = {})
{
    PaintWatch watch;
    editor.viewport()->installEventFilter(&watch);
    std::vector<double> ms;
    for (int i = 0; i < keystrokes; ++i) {
        const char letter = "abcdefghij"[i % 10];
        const int before = watch.paints;
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(&editor, letter);
        while (watch.paints == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (between)
            between();
        if (i % 40 == 39) // a word at a time, so the note keeps wrapping and growing
            QTest::keyClick(&editor, Qt::Key_Space);
    }
    editor.viewport()->removeEventFilter(&watch);
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 9 / 10)]};
}

void fill(TaskStore& store, int count)
{
    while (!store.tasks().isEmpty())
        store.remove(store.tasks().first().id);
    for (int i = 0; i < count; ++i) {
        store.add(QStringLiteral("Task number %1 with a title of some length").arg(i));
        const QUuid id = store.tasks().first().id;
        if (i % 3 == 0)
            store.setNote(id, QStringLiteral("A note of a line or two for task %1.").arg(i));
        if (i % 4 == 0) {
            store.addSubtask(id, QStringLiteral("First step"));
            store.addSubtask(id, QStringLiteral("Second step"));
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    TestEnvironment environment;
    XvfbServer xvfb;
    if (!xvfb.start()) {
        std::fprintf(stderr, "could not start Xvfb\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestEnvironment::configureApplication();
    const int keystrokes = argc > 1 ? std::max(20, std::atoi(argv[1])) : 200;

    ManualClock clock;
    NotchModel model{NotchGeometry(), clock};
    TaskStore store;

    std::printf("keystroke to repaint in a task's note, %d keystrokes, ms (median / 90th percentile)\n\n",
                keystrokes);
    std::printf("%-34s%20s%16s\n", "", "median / p90", "tasks.json");

    for (const int count : {10, 100, 1000}) {
        fill(store, count);
        QWidget window;
        window.resize(676, 216);
        auto* pane = new TasksPane(store, model, clock, &window);
        pane->resize(window.size());
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return 1;
        // The newest task opened, its note editor clicked into.
        const QUuid id = store.tasks().first().id;
        pane->list()->setExpanded(id);
        clock.advance(std::chrono::seconds(1));
        QCoreApplication::processEvents();
        TaskNoteEditor* editor = pane->list()->noteEditor();
        if (!editor)
            return 1;
        window.activateWindow();
        editor->setFocus();
        editor->moveCursor(QTextCursor::End);
        const Timing t = type(*editor, keystrokes, [&store] { store.flush(); });
        if (store.task(id)->note.size() < keystrokes)
            return 1; // every keystroke reached the store
        store.flush();
        const qint64 bytes = QFileInfo(Storage::path(QStringLiteral("tasks.json"))).size();
        std::printf("%-34s%11.3f / %6.3f%13lld B\n",
                    qPrintable(QStringLiteral("task note, %1 tasks").arg(count)), t.median, t.p90, bytes);
        if (count == 1000) {
            const Timing burst = type(*editor, keystrokes);
            store.flush();
            std::printf("%-34s%11.3f / %6.3f\n", "  keys back to back", burst.median, burst.p90);
        }
        // Of that, the store's part: the change announced and the list handed to the writer.
        std::vector<double> saves;
        QString note = store.task(id)->note;
        for (int i = 0; i < keystrokes; ++i) {
            note += QLatin1Char('x');
            QElapsedTimer timer;
            timer.start();
            store.setNote(id, note);
            saves.push_back(double(timer.nsecsElapsed()) / 1e6);
            QCoreApplication::processEvents();
            store.flush();
        }
        std::sort(saves.begin(), saves.end());
        std::printf("%-34s%11.3f / %6.3f\n", "  of which the store's change", saves[saves.size() / 2],
                    saves[std::min(saves.size() - 1, saves.size() * 9 / 10)]);
        // What the writer thread does with each list, off the main thread: encoding it and
        // writing the file.
        std::vector<double> writes;
        const std::vector<TaskItem> list(store.tasks().cbegin(), store.tasks().cend());
        for (int i = 0; i < keystrokes / 4; ++i) {
            QElapsedTimer timer;
            timer.start();
            Storage::save(list, QStringLiteral("bench-copy.json"));
            writes.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::sort(writes.begin(), writes.end());
        std::printf("%-34s%11.3f / %6.3f\n", "  the writer's encoding and write", writes[writes.size() / 2],
                    writes[std::min(writes.size() - 1, writes.size() * 9 / 10)]);
    }

    QWidget window;
    window.resize(676, 216);
    auto* bare = new QPlainTextEdit(&window);
    bare->setGeometry(61, 120, 603, 26);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    bare->setFocus();
    const Timing t = type(*bare, keystrokes);
    std::printf("%-34s%11.3f / %6.3f\n", "bare QPlainTextEdit", t.median, t.p90);
    return 0;
}
