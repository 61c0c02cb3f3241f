// Main-thread time of the clipboard history's operations with thousands of saved clips, and
// how it grows from 1,000 to 10,000: recording a new text, recording again a text from the
// bottom of the list, searching as the clipboard tab does (its list model, which filters as far
// as the rows shown need, through the store's signatures and runs; a common word, a rare text and
// one that is nowhere, beside a plain scan that reads every clip), copying a clip back, and
// loading the history at start. Between two operations the event loop runs and the
// writer thread is let finish "clipboard.json", as between two copies a person makes (the
// clipboard is looked at every 0.6 s); the writer's own time per file is reported apart, and
// so are back-to-back recordings that give the writer no time to finish.
//
//   bench_clipboard_history [repetitions]
//
// Runs in a temporary HOME, so the user's own history is never touched; the copy sound is off.

#include "FakeWorkspace.h"
#include "TestEnvironment.h"
#include "clipboard/ClipListModel.h"
#include "clipboard/ClipboardStore.h"
#include "core/Storage.h"
#include "platform/QtPasteboard.h"

#include <QElapsedTimer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSettings>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

const char* const kWords[] = {"meeting", "invoice", "address", "project",  "deadline", "token",  "recipe",
                              "flight",  "report",  "budget",  "contract", "summary",  "draft", "review"};

// A text of some 60 to 200 characters, different for every index.
QString textNumber(int index)
{
    QString text = QStringLiteral("Clip %1:").arg(index);
    for (int word = 0; word < 8 + index % 20; ++word)
        text += QLatin1Char(' ') + QLatin1String(kWords[(index * 7 + word * 3) % std::size(kWords)]);
    return text;
}

// What months of use leave: `count` saved clips, then the 60 recent ones.
void writeHistory(int count)
{
    QList<Clip> clips;
    const QDateTime start = QDateTime::currentDateTime();
    for (int i = 0; i < ClipboardStore::recentLimit; ++i)
        clips.append(Clip{QUuid::createUuid(), Clip::Content::text, QStringLiteral("recent %1").arg(i), start, false,
                          {}, {}, {}, {}});
    for (int i = 0; i < count; ++i)
        clips.append(Clip{QUuid::createUuid(), Clip::Content::text, textNumber(i), start.addSecs(-i), true, {}, {}, {},
                          {}});
    Storage::save(clips, ClipboardStore::file);
}

struct Timing
{
    double median = 0;
    double p90 = 0;
};

Timing summarize(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return Timing{ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 9 / 10)]};
}

// Times `operation` alone; `between` runs after each, untimed.
Timing measure(int repetitions, const std::function<void(int)>& operation, const std::function<void()>& between = {})
{
    std::vector<double> ms;
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer timer;
        timer.start();
        operation(i);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (between)
            between();
    }
    return summarize(ms);
}

} // namespace

int main(int argc, char** argv)
{
    TestEnvironment environment;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TestEnvironment::configureApplication();
    QSettings().setValue(QStringLiteral("sound.copy.style"), QStringLiteral("off"));
    const int repetitions = argc > 1 ? std::max(5, std::atoi(argv[1])) : 40;

    FakeWorkspace workspace;
    ClipboardPrivacy privacy(workspace);
    QtPasteboard pasteboard;
    const QList<int> sizes{1000, 3000, 10000};
    const std::vector<const char*> operations{"record a new text",
                                              "record a text from the bottom",
                                              "search a common word",
                                              "search a rare text",
                                              "search what is nowhere",
                                              "  (a plain scan of every clip)",
                                              "copy back",
                                              "load at start",
                                              "signatures and runs, made at first",
                                              "writer: one file",
                                              "record, back to back"};
    std::map<std::pair<int, std::string>, Timing> results;

    for (const int size : sizes) {
        writeHistory(size);
        ClipboardStore store(privacy, pasteboard);
        std::vector<double> writes;
        // The pause between two copies: the event loop turns, and the writer finishes.
        const auto pause = [&] {
            QCoreApplication::processEvents();
            QElapsedTimer writing;
            writing.start();
            store.flush();
            writes.push_back(double(writing.nsecsElapsed()) / 1e6);
        };
        results[{size, operations[0]}] =
            measure(repetitions, [&](int i) { store.record(QStringLiteral("fresh copy %1").arg(i), false); }, pause);
        // The oldest saved clip: the top of the list before the index found it.
        results[{size, operations[1]}] = measure(
            repetitions, [&](int) { store.record(store.clips().last().text, false); }, pause);
        // The tab's list, from an empty search field to the query pasted in.
        ClipListModel list(store);
        const auto search = [&](const QString& query, bool found) {
            return measure(
                repetitions,
                [&](int) {
                    list.setQuery(query);
                    if ((list.visibleCount() > 0) != found)
                        std::abort();
                },
                [&] { list.setQuery(QString()); });
        };
        results[{size, operations[2]}] = search(QStringLiteral("DEADLINE"), true);
        results[{size, operations[3]}] = search(QStringLiteral("clip 999:"), true); // one clip, in both sizes
        results[{size, operations[4]}] = search(QStringLiteral("zebra"), false);
        results[{size, operations[5]}] = measure(repetitions, [&](int) {
            const QString query = QStringLiteral("DEADLINE");
            int shown = 0;
            for (const Clip& clip : store.clips())
                shown += clip.matches(query);
            if (shown == 0)
                std::abort();
        });
        Clip second;
        results[{size, operations[6]}] = measure(
            repetitions, [&](int) { store.copy(second); },
            [&] {
                pause();
                second = store.recent().at(1); // chosen before the next copy, as a click would
            });
        results[{size, operations[7]}] = measure(std::max(5, repetitions / 4), [&](int) {
            ClipboardStore loaded(privacy, pasteboard);
            if (loaded.clips().size() < size)
                std::abort();
        });
        results[{size, operations[8]}] = measure(std::max(5, repetitions / 4), [&](int) {
            ClipSignatures signatures;
            signatures.make(store.clips());
        });
        results[{size, operations[9]}] = summarize(writes);
        results[{size, operations[10]}] = measure(
            repetitions, [&](int i) { store.record(QStringLiteral("burst %1").arg(i), false); },
            [] { QCoreApplication::processEvents(); });
        store.flush();
    }

    std::printf("clipboard history, %d repetitions, times in ms (median / 90th percentile)\n\n", repetitions);
    std::printf("%-32s", "operation \\ saved clips");
    for (const int size : sizes)
        std::printf("%18d", size);
    std::printf("%14s\n", "10k / 1k");
    for (const char* operation : operations) {
        std::printf("%-32s", operation);
        for (const int size : sizes) {
            const Timing t = results[{size, operation}];
            std::printf("%10.4f /%6.2f", t.median, t.p90);
        }
        std::printf("%13.1fx\n", results[{10000, operation}].median / results[{1000, operation}].median);
    }
    return 0;
}
