// The cost of one frame of Pip, per mood, at the home tab's 34 points and at twice that for a
// 2x screen, beside a frame that fills only the pose's body (the floor of any drawing).
//
//   bench_mascot_frame [frames]

#include "mascot/PipArt.h"
#include "mascot/PipPose.h"
#include "mascot/PipView.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Timing
{
    double median = 0;
    double p90 = 0;
};

// Runs `frame` again and again on one shared target and sorts the times of the single frames.
// Clearing the image happens before the timer starts, so only painter set-up, drawing and end()
// are counted. `frames` must be at least 1, since an empty list has no median to index; main()
// passes 10 or more.
Timing measure(int frames, const std::function<void(QPainter&, double)>& frame, QImage& target)
{
    std::vector<double> us;
    double t = PipView::timeOf(QDateTime::currentDateTimeUtc());
    for (int i = 0; i < frames; ++i) {
        target.fill(Qt::transparent);
        QElapsedTimer timer;
        timer.start();
        QPainter painter(&target);
        frame(painter, t);
        painter.end();
        us.push_back(double(timer.nsecsElapsed()) / 1e3);
        // The animation time moves by a fixed step however long the painting took, so 2000 frames
        // span 100 units of it on a fast or a slow machine.
        t += 0.05;
    }
    std::sort(us.begin(), us.end());
    // With 2000 sorted times these are indexes 1000 and 1800; with 10 they are 5 and 9.
    return Timing{us[us.size() / 2], us[std::min(us.size() - 1, us.size() * 9 / 10)]};
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QGuiApplication, whose constructor picks the platform plugin; offscreen
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(10, atoi(argv[1])) : 2000;
    std::printf("one frame of Pip, microseconds (median / 90th percentile of %d frames)\n", frames);
    std::printf("%-10s %-6s %18s %18s\n", "mood", "scale", "frame", "body only");
    for (PipMood mood : PipMoods::all()) {
        for (int scale : {1, 2}) {
            const QSizeF size = PipView::frameSize(mood, 34);
            // The image is sized in device pixels with 8 to spare: a width of 34 points at scale 2
            // gives 76.
            QImage target(
                QSize(int(std::ceil(size.width() * scale)) + 8, int(std::ceil(size.height() * scale)) + 8),
                QImage::Format_ARGB32_Premultiplied);
            target.setDevicePixelRatio(scale);
            const Timing full = measure(
                frames, [mood](QPainter& p, double t) { PipView::paintFrame(p, mood, 34, t); }, target);
            const PipPose* pose = PipView::pose(mood);
            const Timing body = measure(
                frames,
                [pose](QPainter& p, double) {
                    p.setRenderHint(QPainter::Antialiasing);
                    // A pose 950 wide scales its path by 34, one 475 wide by 17; a mood without a
                    // pose falls back to 950 and PipArt's body.
                    const qreal n = (pose ? pose->pixelWidth : 950) * 34 / 950.0;
                    p.scale(n, n);
                    p.fillPath(pose ? pose->body.painterPath() : PipArt::body().painterPath(), Qt::black);
                },
                target);
            std::printf("%-10s %-6s %8.1f / %7.1f %8.1f / %7.1f\n", qPrintable(PipMoods::rawValue(mood)),
                        scale == 1 ? "1x" : "2x", full.median, full.p90, body.median, body.p90);
        }
    }
    return 0;
}
