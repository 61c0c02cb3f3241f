// What showing a held request costs in the ask banner as it grows to 2 MB, in the three shapes
// a command takes: one unbroken word (an inline blob), one line of words, and many short lines.
// Each run sets the text on a new banner text, shows it and paints it once, beside a plain
// read-only QPlainTextEdit given the same text (which lays out a line of the request whole:
// for the unbroken word that takes minutes, so it is left out above 64 KB).
//
//   QT_QPA_PLATFORM=offscreen bench_agents_request [repetitions]

#include "agents/RequestText.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

QString shaped(const QString& shape, int size)
{
    QString text;
    if (shape == QLatin1String("word"))
        return QString(size, QLatin1Char('A'));
    const QString unit = shape == QLatin1String("words") ? QStringLiteral("echo a few words ")
                                                         : QStringLiteral("line of a long script\n");
    while (text.size() < size)
        text += unit;
    return text;
}

double medianMs(int repetitions, const std::function<void()>& run)
{
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void showAndPaint(QPlainTextEdit& edit)
{
    edit.resize(300, RequestText::kMaxHeight);
    edit.show();
    edit.viewport()->repaint();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    std::printf("%-8s %-10s %14s %14s %16s\n", "shape", "size", "banner ms", "plain ms", "same again ms");
    for (const char* shape : {"word", "words", "lines"}) {
        for (const int size : {16 << 10, 64 << 10, 512 << 10, 2 << 20}) {
            const QString text = shaped(QString::fromLatin1(shape), size);
            const double banner = medianMs(repetitions, [&] {
                RequestText edit;
                edit.setRequest(text);
                showAndPaint(edit);
            });
            double plain = -1;
            if (QLatin1String(shape) != QLatin1String("word") || size <= 64 << 10) {
                plain = medianMs(repetitions, [&] {
                    QPlainTextEdit edit;
                    edit.setReadOnly(true);
                    edit.setFont(Theme::monospaced(12));
                    edit.setPlainText(text);
                    showAndPaint(edit);
                });
            }
            // The pane hands the banner its text again at every change of the store.
            RequestText shown;
            shown.setRequest(text);
            const QString copy = QString(text.constData(), text.size()); // not the same buffer
            const double again = medianMs(repetitions, [&] { shown.setRequest(copy); });
            std::printf("%-8s %-10d %14.2f %14s %16.3f\n", shape, size, banner,
                        plain < 0 ? "(minutes)" : qPrintable(QString::number(plain, 'f', 2)), again);
        }
    }
    return 0;
}
