#pragma once

#include "core/BackgroundQueue.h"
#include "platform/Clock.h"
#include "platform/TextRecognizer.h"

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class BarcodeReader;

// Reads what is in a shelved image: its text, or the payload of a QR code in it, from the
// file's first frame as stored. A careful pass gets kLimit; once one has run out of time, every
// later text recognition of this run takes the fast pass only. Called and answered on the main
// thread; the reading happens on worker threads. The application owns one for the whole run,
// so that an answer still arrives after the view that asked has gone.
class ImageInsight : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kLimit{4000};

    using Answer = std::function<void(const std::optional<QString>& found)>;

    ImageInsight(TextRecognizer& text, BarcodeReader& codes, Clock& clock = Clock::system(),
                 QObject* parent = nullptr);
    ~ImageInsight() override;

    // The text's lines joined by line feeds; none when the file holds no readable image,
    // nothing was found, or both passes ran out of time.
    void recognizedText(const QString& path, Answer answer);
    // The text payload of the first QR code found; none when there is none.
    void qrPayload(const QString& path, Answer answer);

    // A careful pass has run out of time in this run.
    bool carefulStalled() const { return m_carefulStalled; }

private:
    // Whoever takes it first (the pass or its time-out) answers; the other does nothing.
    struct Once
    {
        QMutex lock;
        bool taken = false;
        bool take();
    };
    // One recognition with a time limit; shared by its worker, which may outlive the wait.
    struct Pass
    {
        QImage image;
        TextRecognizer::Level level = TextRecognizer::Level::accurate;
        Once once;
        std::atomic<bool> cancelled{false};
    };

    // The text found (maybe empty), or none when `limit` passed first.
    void read(const QImage& image, TextRecognizer::Level level, std::chrono::milliseconds limit,
              Answer answer);
    void forget(quint64 pass);

    TextRecognizer& m_text;
    BarcodeReader& m_codes;
    Clock& m_clock;
    bool m_carefulStalled = false;
    std::map<quint64, std::unique_ptr<ClockTimer>> m_timeouts;
    std::map<quint64, std::weak_ptr<Pass>> m_passes;
    quint64 m_nextPass = 0;
    // Last: destroyed first, waiting for the workers, before the fields they report to.
    BackgroundQueue m_workers;
};
