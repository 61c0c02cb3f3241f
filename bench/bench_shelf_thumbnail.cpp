// Time and peak memory of a shelf thumbnail of a 24-megapixel JPEG, beside ImageMagick's
// `convert -thumbnail` on the same file, in the same run.
//
//   bench_shelf_thumbnail [runs]
//
// Each measurement is a fresh child process (ChildRun), so its peak resident size is its own.
// Ours goes through ShelfStore as the shelf does: thumbnail() on the main thread, the decode on
// a worker, the picture back through the event loop. The child lives in a temporary HOME, so
// the user's own shelf is never touched.

#include "ChildRun.h"
#include "ImageFixtures.h"
#include "shelf/ShelfStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using ChildRun::median;
using ChildRun::Row;
using ChildRun::Run;

namespace {

const char* const kConvert = "convert-im6.q16";

// The child: one thumbnail through the store, printing the milliseconds until it arrived.
// With `idle` it starts the same way and stops before asking: the start-up cost alone.
int child(int argc, char** argv, bool idle)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrum"));
    QCoreApplication::setApplicationName(QStringLiteral("Kestrum"));
    ShelfStore store;
    store.add({QUrl::fromLocalFile(QString::fromLocal8Bit(argv[2]))}, false);
    if (idle)
        return 0;
    const ShelfItem item = store.items().first();
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&store, &ShelfStore::thumbsChanged, &app, &QCoreApplication::quit);
    store.thumbnail(item);
    app.exec();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (store.thumbnail(item).size() != QSize(440, 293))
        return 1;
    std::printf("%.2f\n", ms);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (argc == 3 && (mode == "--thumbnail" || mode == "--idle"))
        return child(argc, argv, mode == "--idle");
    if (argc == 3 && mode == "--make")
        return ImageFixtures::writeNoiseJpeg(QString::fromLocal8Bit(argv[2]), QSize(6000, 4000), 90) ? 0 : 1;

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir dir;
    ChildRun::useHome(dir.path());

    const std::string self = ChildRun::self();
    const QString photo = dir.filePath(QStringLiteral("photo-24mp.jpg"));
    const std::string file = QFile::encodeName(photo).toStdString();
    Run made;
    if (!ChildRun::run({self, "--make", file}, made)) {
        std::fprintf(stderr, "could not write %s\n", file.c_str());
        return 1;
    }
    const std::string out = QFile::encodeName(dir.filePath(QStringLiteral("out.jpg"))).toStdString();
    std::vector<Row> rows{
        {"Kestrum shelf thumbnail (440 px)", {self, "--thumbnail", file}, {}},
        {"Kestrum start-up only", {self, "--idle", file}, {}},
        {"convert -thumbnail 440x440", {kConvert, file, "-thumbnail", "440x440", out}, {}},
        {"convert -define jpeg:size=880x880 -thumbnail 440x440",
         {kConvert, "-define", "jpeg:size=880x880", file, "-thumbnail", "440x440", out},
         {}},
        {"convert start-up only (1x1)", {kConvert, "-size", "1x1", "xc:white", out}, {}},
    };
    if (!ChildRun::runAll(rows, runs))
        return 1;

    std::printf("24-megapixel JPEG (6000 x 4000, %.1f MB), median of %d runs\n", double(QFileInfo(photo).size()) / 1e6,
                runs);
    std::printf("%-52s %12s %14s %14s\n", "", "process ms", "thumbnail ms", "peak RSS MB");
    for (const Row& row : rows) {
        std::vector<double> wall, inner;
        std::vector<long> peak;
        for (const Run& run : row.runs) {
            wall.push_back(run.wallMs);
            inner.push_back(run.innerMs);
            peak.push_back(run.peakKb);
        }
        const double innerMs = median(inner);
        std::printf("%-52s %12.1f %14s %14.1f\n", row.name.c_str(), median(wall),
                    innerMs >= 0 ? QByteArray::number(innerMs, 'f', 1).constData() : "-", double(median(peak)) / 1024);
    }
    return 0;
}
