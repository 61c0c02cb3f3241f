// Per-operation times of the clipboard history with thousands of saved clips, and how they
// grow from 1,000 to 10,000: recording a new text (which rewrites "clipboard.json"),
// recording again a text from the bottom of the list, searching both sections as the
// clipboard tab does, copying a clip back, and loading the history at start.
//
//   bench_clipboard_history [repetitions]
//
// Runs in a temporary HOME, so the user's own history is never touched; the copy sound is off.

#include "FakeWorkspace.h"
#include "TestEnvironment.h"
#include "clipboard/ClipboardStore.h"
#include "core/Storage.h"
#include "platform/QtPasteboard.h"

#include <QElapsedTimer>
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

Timing measure(int repetitions, const std::function<void(int)>& operation)
{
    std::vector<double> ms;
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer timer;
        timer.start();
        operation(i);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return Timing{ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 9 / 10)]};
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
    const std::vector<const char*> operations{"record a new text", "record a text from the bottom", "search",
                                              "copy back", "load at start"};
    std::map<std::pair<int, std::string>, Timing> results;

    for (const int size : sizes) {
        writeHistory(size);
        ClipboardStore store(privacy, pasteboard);
        results[{size, operations[0]}] =
            measure(repetitions, [&](int i) { store.record(QStringLiteral("fresh copy %1").arg(i), false); });
        // The oldest saved clip: the whole list is searched before it is found.
        results[{size, operations[1]}] =
            measure(repetitions, [&](int) { store.record(store.clips().last().text, false); });
        const QString query = QStringLiteral("DEADLINE");
        results[{size, operations[2]}] = measure(repetitions, [&](int) {
            int shown = 0;
            for (const Clip& clip : store.saved())
                shown += clip.matches(query);
            for (const Clip& clip : store.recent())
                shown += clip.matches(query);
            if (shown == 0)
                std::abort();
        });
        results[{size, operations[3]}] = measure(repetitions, [&](int) { store.copy(store.recent().at(1)); });
        results[{size, operations[4]}] = measure(std::max(5, repetitions / 4), [&](int) {
            ClipboardStore loaded(privacy, pasteboard);
            if (loaded.clips().size() < size)
                std::abort();
        });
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
            std::printf("%10.3f /%6.2f", t.median, t.p90);
        }
        std::printf("%13.1fx\n", results[{10000, operation}].median / results[{1000, operation}].median);
    }
    return 0;
}
