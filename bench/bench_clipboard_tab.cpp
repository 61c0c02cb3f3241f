// The clipboard tab with a history of 1,000 and of 10,000 saved clips (mostly short texts, 1 %
// of 20,000 characters, 5 % images): opening it to its first frame, each keystroke of a
// five-letter search until the list is drawn again, a word found in one clip and one found
// nowhere pasted into the field, and the frames of scrolling through the list; median and
// 90th percentile, the 10,000 / 1,000 ratio and each size's peak memory.
//
//   bench_clipboard_tab [repetitions]
//
// Each size runs in a process of its own (for its own peak memory), in a temporary HOME, on the
// offscreen platform: the same software rasteriser that paints the notch on X11.

#include "FakeWorkspace.h"
#include "TestEnvironment.h"
#include "clipboard/ClipField.h"
#include "clipboard/ClipListView.h"
#include "clipboard/ClipboardPane.h"
#include "clipboard/ClipboardStore.h"
#include "core/Storage.h"
#include "notch/NotchModel.h"
#include "platform/QtPasteboard.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QVBoxLayout>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr double kFrame = 1000.0 / 60;
const char* const kWords[] = {"meeting", "invoice", "address", "project", "deadline", "token",  "recipe",
                              "flight",  "report",  "budget",  "contract", "summary", "draft", "review",
                              "parcel",  "ticket",  "phone",   "password", "station", "garden"};
// Typed one letter at a time. It is a prefix of "recipe" in kWords, and its length has to match
// the five key slots in runSize.
const char* const kQuery = "recip";
// In one saved clip of either history, and in none.
const char* const kRare = "passport";
// No text that writeHistory makes may contain this word, since runSize fails when it finds a clip.
const char* const kNowhere = "zebra";

// Two to ten words from kWords, then a number below 100,000. Each call advances the shared
// generator, so the order of calls decides the texts.
QString shortText(std::mt19937& random)
{
    QString text;
    const int words = 2 + int(random() % 9);
    for (int i = 0; i < words; ++i)
        text += (i ? QStringLiteral(" ") : QString()) + QLatin1String(kWords[random() % std::size(kWords)]);
    return text + QStringLiteral(" %1").arg(random() % 100000);
}

// `count` saved clips and the 60 recent ones, as months of use leave them.
void writeHistory(int count)
{
    // The fixed seed repeats the same texts and colours on every run. As the draws come in list
    // order, the first 1,000 saved clips of the large history have the same contents as those of
    // the small one.
    std::mt19937 random(7);
    QList<Clip> clips;
    const QDateTime start = QDateTime::currentDateTime();
    // The picture is encoded in memory and written to the store's image folder; the clip itself
    // carries only the file name.
    const auto image = [&](int i) {
        QImage picture(320, 200, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(int(random() % 360), 160, 200));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".png");
        Storage::writeAtomically(ClipboardStore::imageFolder() + QLatin1Char('/') + name, png);
        // The index is padded with zeros to 64 digits, so 23 becomes 62 zeros and "23", different
        // for every image.
        return Clip{QUuid::createUuid(), Clip::Content::image, QStringLiteral("Image 320 \u00D7 200"),
                    start.addSecs(-i), true, name, {}, QStringLiteral("%1").arg(i, 64, 10, QLatin1Char('0')), {}};
    };
    for (int i = 0; i < ClipboardStore::recentLimit; ++i)
        clips.append(Clip{QUuid::createUuid(), Clip::Content::text, shortText(random), start, false, {}, {}, {}, {}});
    for (int i = 0; i < count; ++i) {
        // Both sizes exceed 500, so each history gets this clip exactly once. The search for kRare
        // is spelled in lower case and still has to find it.
        if (i == 500) {
            clips.append(Clip{QUuid::createUuid(), Clip::Content::text, QStringLiteral("Passport number X4821-77"),
                              start.addSecs(-i), true, {}, {}, {}, {}});
        } else if (i % 100 == 50) {
            // Indexes 50, 150, 250 and so on, ten in 1,000. They never meet the image rule below,
            // because 50 % 20 is 10, not 3. The last piece may overshoot, so the text is cut to
            // exactly 20,000 characters.
            QString text;
            while (text.size() < 20000)
                text += shortText(random) + QLatin1Char('\n');
            clips.append(Clip{QUuid::createUuid(), Clip::Content::text, text.left(20000), start.addSecs(-i), true, {},
                              {}, {}, {}});
        } else if (i % 20 == 3) {
            // Indexes 3, 23, 43 and so on: 50 images in 1,000 clips, 500 in 10,000.
            clips.append(image(i));
        } else {
            clips.append(
                Clip{QUuid::createUuid(), Clip::Content::text, shortText(random), start.addSecs(-i), true, {}, {}, {}, {}});
        }
    }
    Storage::save(clips, ClipboardStore::file);
}

// Counts the list's paints, so that a measurement ends on a drawn frame.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false passes the event on, so the viewport still paints itself.
        return false;
    }
};

// Runs the event loop until the list has been drawn once more.
void untilDrawn(PaintCounter& counter, QWidget& viewport)
{
    const int before = counter.paints;
    // Stops at the first paint, or after 20 turns without one. The forced repaint below then draws
    // at once, so even a step that left the list unchanged is timed with a full drawing.
    for (int i = 0; i < 20 && counter.paints == before; ++i)
        QCoreApplication::processEvents();
    if (counter.paints == before)
        viewport.repaint();
}

struct Samples
{
    std::vector<double> ms;
    double median() const { return at(0.5); }
    double p90() const { return at(0.9); }
    // Sorts a copy and picks by rank without interpolating: of 15 samples, 0.5 takes index 7 and
    // 0.9 index 13. The clamp keeps a share of 1 inside the vector, and no samples give 0.
    double at(double share) const
    {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, size_t(double(sorted.size()) * share))];
    }
};

double elapsedMs(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// One size, in this process: prints "open k median p90", "key ...", "scroll ...", "rss kb".
int runSize(int size, int repetitions)
{
    // The history has to be on disk before the store is constructed; the size check below confirms
    // that the store took it in.
    writeHistory(size);
    FakeWorkspace workspace;
    ClipboardPrivacy privacy(workspace);
    QtPasteboard pasteboard;
    ClipboardStore store(privacy, pasteboard);
    NotchModel model{NotchGeometry()};
    model.open();
    if (store.clips().size() < size)
        return 1;

    Samples open;
    Samples keys[5];
    Samples pasted[2];
    Samples scroll;
    for (int repetition = 0; repetition < repetitions; ++repetition) {
        // The clock covers building the window and pane as well as the first frame. Each
        // repetition makes a new window, while the store and model are shared by all of them.
        QElapsedTimer timer;
        timer.start();
        QWidget frame;
        auto* column = new QVBoxLayout(&frame);
        column->setContentsMargins(22, 14, 22, 20);
        auto* pane = new ClipboardPane(store, model, Clock::system(), &frame);
        column->addWidget(pane);
        PaintCounter counter;
        QWidget& viewport = *pane->listView()->viewport();
        // Item views paint on their viewport, so the filter goes there, and before show() so that
        // the first frame is counted.
        viewport.installEventFilter(&counter);
        frame.resize(720, 250);
        frame.show();
        untilDrawn(counter, viewport);
        open.ms.push_back(elapsedMs(timer));

        // Scrolling: a wheel's worth of rows at a time, each step drawn.
        QScrollBar& bar = *pane->listView()->verticalScrollBar();
        // At most 40 steps of 48, fewer when the end of the list comes first. A list that fits
        // without scrolling adds no samples.
        for (int step = 0; step < 40 && bar.value() < bar.maximum(); ++step) {
            timer.restart();
            bar.setValue(bar.value() + 48);
            untilDrawn(counter, viewport);
            scroll.ms.push_back(elapsedMs(timer));
        }

        pane->searchField()->setFocus();
        // The field keeps what was typed before, so keys[0] times the search for "r" and keys[4]
        // the one for "recip".
        for (int k = 0; k < 5; ++k) {
            timer.restart();
            QTest::keyClick(pane->searchField(), kQuery[k]);
            untilDrawn(counter, viewport);
            keys[k].ms.push_back(elapsedMs(timer));
        }
        if (pane->list().visibleCount() == 0)
            return 1;
        const char* const pastes[] = {kRare, kNowhere};
        for (int k = 0; k < 2; ++k) {
            // Clearing the field and drawing the full list happen before the clock restarts, so
            // each pasted word is timed from an empty search.
            pane->searchField()->clear();
            untilDrawn(counter, viewport);
            timer.restart();
            pane->searchField()->setText(QLatin1String(pastes[k]));
            untilDrawn(counter, viewport);
            pasted[k].ms.push_back(elapsedMs(timer));
            // kRare must leave one clip and kNowhere none. Any other count ends the process with
            // an error, so no times are reported for a wrong search.
            if (pane->list().visibleCount() != (k == 0 ? 1 : 0))
                return 1;
        }
    }
    struct rusage usage{};
    // This is the peak of the whole process, so building the history in writeHistory counts too.
    // Linux gives it in kilobytes.
    getrusage(RUSAGE_SELF, &usage);
    // The order of these lines matters: runChild fills its rows by position and reads no label but
    // "rss". The rows are open, five keys, two pastes and scroll, which makes kRows.
    std::printf("open %.3f %.3f\n", open.median(), open.p90());
    for (const Samples& key : keys)
        std::printf("key %.3f %.3f\n", key.median(), key.p90());
    for (const Samples& paste : pasted)
        std::printf("paste %.3f %.3f\n", paste.median(), paste.p90());
    std::printf("scroll %.3f %.3f\nrss %ld\n", scroll.median(), scroll.p90(), usage.ru_maxrss);
    return 0;
}

// Open, the five keystrokes, the two pasted words, scroll.
constexpr int kRows = 9;

struct Result
{
    // For each row, the median first and then the 90th percentile.
    double values[kRows][2]{};
    long rss = 0;
};

bool runChild(const QString& program, int size, int repetitions, Result& result)
{
    QProcess child;
    child.start(program, {QStringLiteral("--size"), QString::number(size), QString::number(repetitions)});
    // Waits up to ten minutes. A child that could not start, ran out of time or returned an error
    // gives no result.
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        return false;
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'));
    int row = 0;
    for (const QString& line : lines) {
        // "key 1.200 1.900" splits into three parts and fills the next row; the empty string after
        // the last newline has one part and is skipped.
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.value(0) == QLatin1String("rss"))
            result.rss = parts.value(1).toLong();
        else if (parts.size() == 3 && row < kRows) {
            result.values[row][0] = parts.at(1).toDouble();
            result.values[row][1] = parts.at(2).toDouble();
            ++row;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    TestEnvironment environment;
    // Qt picks its platform plugin when the application object is constructed, so this has to come
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestEnvironment::configureApplication();
    QSettings().setValue(QStringLiteral("sound.copy.style"), QStringLiteral("off"));
    const QStringList arguments = app.arguments();
    // The program starts itself again as "--size 1000 15" to measure one size. The check comes
    // after the setup above, so a child gets its own test environment too.
    if (arguments.value(1) == QLatin1String("--size"))
        return runSize(arguments.value(2).toInt(), std::max(1, arguments.value(3).toInt()));

    // At least three repetitions; an argument that is not a number reads as 0 and so becomes 3.
    const int repetitions = arguments.size() > 1 ? std::max(3, arguments.value(1).toInt()) : 15;
    Result small;
    Result large;
    // The children run one after the other, so they don't compete for the machine, and the second
    // is not started when the first fails.
    if (!runChild(app.applicationFilePath(), 1000, repetitions, small) ||
        !runChild(app.applicationFilePath(), 10000, repetitions, large)) {
        std::fprintf(stderr, "a size did not run\n");
        return 1;
    }
    std::printf("clipboard tab, %d openings per size; times in ms, median / 90th percentile; a frame is %.1f ms\n\n",
                repetitions, kFrame);
    std::printf("%-44s%18s%18s%12s\n", "", "1,000 saved", "10,000 saved", "10k / 1k");
    // Paired by index with Result::values, so the order must follow what runSize prints. The typed
    // and pasted words are spelled out here and have to change along with kQuery, kRare and
    // kNowhere.
    const char* rows[] = {"open to the first frame", "keystroke \"r\", list drawn", "keystroke \"re\"",
                          "keystroke \"rec\"",       "keystroke \"reci\"",         "keystroke \"recip\"",
                          "\"passport\" pasted (one clip)", "\"zebra\" pasted (no clip)", "a scrolling frame"};
    for (int i = 0; i < kRows; ++i) {
        // The lower bound on the divisor avoids dividing by zero when a small median is 0.
        std::printf("%-44s%9.2f /%6.2f %9.2f /%6.2f %10.2fx\n", rows[i], small.values[i][0], small.values[i][1],
                    large.values[i][0], large.values[i][1], large.values[i][0] / std::max(1e-9, small.values[i][0]));
    }
    // The megabytes are rounded down for display, but the ratio is taken from the kilobytes.
    std::printf("%-44s%15ld MB%15ld MB %10.2fx\n", "peak memory (RSS)", small.rss / 1024, large.rss / 1024,
                double(large.rss) / std::max(1L, small.rss));
    return 0;
}
