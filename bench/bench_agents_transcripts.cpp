// What a finish summary costs as transcripts grow: reading the agent's last words from
// transcripts of 1 MB to 200 MB, where the turn's prompt lies a few lines from the end or
// beyond the 400,000 bytes that are read. The time should stay flat once a transcript is
// larger than the tail.
//
//   bench_agents_transcripts [repetitions]
//
// Files are written to a temporary folder and removed afterwards.

#include "agents/Transcripts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QByteArray assistantLine(int n)
{
    return R"({"type":"assistant","message":{"role":"assistant","content":[{"type":"text","text":"Step )" +
           QByteArray::number(n) +
           R"(: edited the parser and ran the tests again."},{"type":"tool_use","name":"Bash","input":{"command":"make test"}}]}})"
           "\n";
}

// A transcript of about `size` bytes; with `recentPrompt` the user's prompt is 20 lines from
// the end, else only at the very start.
bool writeTranscript(const QString& path, qint64 size, bool recentPrompt)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(R"({"type":"user","message":{"role":"user","content":"Start"}})"
               "\n");
    QByteArray chunk;
    for (int n = 0; chunk.size() < 1 << 16; ++n)
        chunk += assistantLine(n);
    while (file.size() + chunk.size() <= size)
        file.write(chunk);
    if (recentPrompt)
        file.write(R"({"type":"user","message":{"role":"user","content":"Now the docs"}})"
                   "\n");
    for (int n = 0; n < 20; ++n)
        file.write(assistantLine(n));
    return true;
}

double medianMs(int repetitions, const QString& path)
{
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer timer;
        timer.start();
        const auto ending = Transcripts::lastWords(path);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!ending)
            std::fprintf(stderr, "no ending read from %s\n", qPrintable(path));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, atoi(argv[1])) : 21;
    QTemporaryDir dir;
    std::printf("%-12s %-22s %10s\n", "transcript", "prompt", "median ms");
    for (const qint64 megabytes : {1, 10, 50, 200}) {
        for (const bool recent : {true, false}) {
            const QString path = dir.filePath(QStringLiteral("t.jsonl"));
            if (!writeTranscript(path, megabytes << 20, recent))
                return 1;
            std::printf("%-12s %-22s %10.2f\n", qPrintable(QStringLiteral("%1 MB").arg(megabytes)),
                        recent ? "20 lines from the end" : "beyond the tail", medianMs(repetitions, path));
        }
    }
    return 0;
}
