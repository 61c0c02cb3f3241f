// The floor for bench_startup: a Qt Widgets program that shows one plain window. It marks the
// same first steps as Kestrum does, so the two can be set side by side.
#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace {

void mark(const char* step)
{
    if (!qEnvironmentVariableIsSet("KESTRUM_STARTUP_TIMES"))
        return;
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "Kestrum start-up: %s %lld\n", step, qint64(now.tv_sec) * 1000000000LL + now.tv_nsec);
}

} // namespace

int main(int argc, char** argv)
{
    mark("main");
    QApplication app(argc, argv);
    mark("application");
    QWidget window;
    window.resize(200, 32);
    window.show();
    mark("window shown");
    return app.exec();
}
