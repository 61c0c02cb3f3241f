// Time and peak memory of converting a 24-megapixel JPEG to PNG and to HEIC as the shelf's
// "Convert to" does, beside ImageMagick's convert on the same file at equal settings (PNG at
// its defaults, HEIC at quality 90), in the same run.
//
//   bench_shelf_convert [runs]
//
// Each measurement is a fresh child process (ChildRun), so its peak resident size is its own.
// The children live in a temporary HOME.

#include "ChildRun.h"
#include "ImageFixtures.h"
#include "shelf/ImageConverter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

using ChildRun::median;
using ChildRun::Row;
using ChildRun::Run;

namespace {

const char* const kConvert = "convert-im6.q16";

// The child: one conversion, printing its milliseconds; with "idle" only the start-up.
int child(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::string format = argv[2];
    // Leaves before argv[3] is read, because the idle row passes no file. QGuiApplication is
    // already up by now, so the row still pays for Qt's start-up.
    if (format == "idle")
        return 0;
    const QString source = QString::fromLocal8Bit(argv[3]);
    QElapsedTimer clock;
    // Starts after the application is built, so the printed time covers the conversion alone,
    // while the parent's process time includes start-up.
    clock.start();
    QString written;
    try {
        written =
            ImageConverter::run(ImageConverter::Job::convert(format == "heic" ? ImageConverter::Format::heic
                                                                              : ImageConverter::Format::png),
                                source);
    } catch (const ImageConverter::Failure&) {
        return 1;
    }
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    // Deleted once the time is taken, so the removal is not counted and no output is left for the
    // next run.
    QFile::remove(written);
    std::printf("%.2f\n", ms);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    // The program starts itself again for its own rows, so the modes are told apart before `runs`
    // is parsed; otherwise "--convert" would read as 0, become 1 run and start a whole benchmark
    // inside the child. Three arguments are enough because "idle" has no file.
    if (argc >= 3 && mode == "--convert")
        return child(argc, argv);
    if (argc == 3 && mode == "--make")
        return ImageFixtures::writeNoiseJpeg(QString::fromLocal8Bit(argv[2]), QSize(6000, 4000), 90) ? 0 : 1;

    // Text that is not a number reads as 0 and is raised to 1, so each row has at least one run to
    // take a median of.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    // Holds the photo and ImageMagick's outputs, and is deleted when main() returns, so it has to
    // outlive all the children.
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
    const std::string png = QFile::encodeName(dir.filePath(QStringLiteral("im.png"))).toStdString();
    const std::string heic = QFile::encodeName(dir.filePath(QStringLiteral("im.heic"))).toStdString();
    const std::string tiny = QFile::encodeName(dir.filePath(QStringLiteral("tiny.png"))).toStdString();
    // The order matters: the closing summary divides row 0 by row 1 for PNG and row 2 by row 3 for
    // HEIC, so new rows belong after these four. The last field of each row starts empty and holds
    // its runs, which the loop below reads.
    std::vector<Row> rows{
        {"Kestrum JPEG to PNG", {self, "--convert", "png", file}, {}},
        {"convert to PNG", {kConvert, file, png}, {}},
        {"Kestrum JPEG to HEIC (quality 90)", {self, "--convert", "heic", file}, {}},
        {"convert to HEIC (-quality 90)", {kConvert, file, "-quality", "90", heic}, {}},
        {"Kestrum start-up only", {self, "--convert", "idle"}, {}},
        {"convert start-up only (1x1)", {kConvert, "-size", "1x1", "xc:white", tiny}, {}},
    };
    if (!ChildRun::runAll(rows, runs))
        return 1;

    std::printf("24-megapixel JPEG (6000 x 4000, %.1f MB), median of %d runs\n",
                double(QFileInfo(photo).size()) / 1e6, runs);
    std::printf("%-40s %12s %14s %14s\n", "", "process ms", "convert ms", "peak RSS MB");
    std::vector<double> wall(rows.size()), peak(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        std::vector<double> walls, inner;
        std::vector<long> peaks;
        for (const Run& run : rows[r].runs) {
            walls.push_back(run.wallMs);
            inner.push_back(run.innerMs);
            peaks.push_back(run.peakKb);
        }
        // Kept by row index, not just printed, because the ratios after the loop need them.
        wall[r] = median(walls);
        peak[r] = double(median(peaks)) / 1024;
        const double innerMs = median(inner);
        // A negative inner time stands for a row without one and prints as "-". The temporary
        // QByteArray lives until printf returns, so its pointer stays valid for the call.
        std::printf("%-40s %12.1f %14s %14.1f\n", rows[r].name.c_str(), wall[r],
                    innerMs >= 0 ? QByteArray::number(innerMs, 'f', 1).constData() : "-", peak[r]);
    }
    // Below 1 means Kestrum took less: 600 ms against 800 ms prints 0.75. Both sides include their
    // start-up, which the last two rows show separately.
    std::printf(
        "\nKestrum / convert, whole process: PNG time %.2f, memory %.2f; HEIC time %.2f, memory %.2f\n",
        wall[0] / wall[1], peak[0] / peak[1], wall[2] / wall[3], peak[2] / peak[3]);
    return 0;
}
