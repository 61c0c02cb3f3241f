// Time and peak memory of a shelf thumbnail of a 24-megapixel JPEG, beside ImageMagick's
// `convert -thumbnail` on the same file, in the same run.
//
//   bench_shelf_thumbnail [runs]
//
// Each measurement is a fresh child process, so its peak resident size (from wait4) is its own.
// (A spawned child starts from its parent's peak, so the parent stays small: even the test
// photo is made by a child.)
// Ours goes through ShelfStore as the shelf does: thumbnail() on the main thread, the decode on
// a worker, the picture back through the event loop. The child lives in a temporary HOME, so
// the user's own shelf is never touched.

#include "ImageFixtures.h"
#include "shelf/ShelfStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace {

const char* const kConvert = "convert-im6.q16";

struct Run
{
    double wallMs = 0;
    long peakKb = 0;
    double innerMs = -1; // what the child itself measured, when it reports one
};

// Runs argv to its end; wall time, peak resident size and the first number it prints.
bool runChild(const std::vector<std::string>& args, Run& run)
{
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return false;
    }
    std::string printed;
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        printed.append(buffer, size_t(n));
    ::close(out[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    run.wallMs = double(clock.nsecsElapsed()) / 1e6;
    run.peakKb = usage.ru_maxrss;
    if (!printed.empty())
        run.innerMs = std::atof(printed.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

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

template <typename T>
T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Row
{
    std::string name;
    std::vector<std::string> args;
    std::vector<Run> runs;
};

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
    // The children's settings, data and runtime files go to the temporary folder.
    qputenv("HOME", QFile::encodeName(dir.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    const QString runtime = dir.filePath(QStringLiteral("run"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));

    const std::string self = QFile::encodeName(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).toStdString();
    const QString photo = dir.filePath(QStringLiteral("photo-24mp.jpg"));
    const std::string file = QFile::encodeName(photo).toStdString();
    Run made;
    if (!runChild({self, "--make", file}, made)) {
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
    for (int i = 0; i < runs; ++i) {
        for (Row& row : rows) {
            Run run;
            if (!runChild(row.args, run)) {
                std::fprintf(stderr, "%s failed\n", row.name.c_str());
                return 1;
            }
            row.runs.push_back(run);
        }
    }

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
