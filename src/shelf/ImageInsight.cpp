/*
 * Decodes an image on a worker and hands the result to the caller's Answer back on the main
 * thread. Text recognition adds a race: read() starts a pass and a timer together, and Once lets
 * just one of them answer. The accurate level is tried first, and a time-out there switches this
 * and later recognitions to the fast level. m_passes and m_timeouts keep each pass under one id
 * until forget() drops both entries.
 */
#include "shelf/ImageInsight.h"

#include "platform/BarcodeReader.h"
#include "ui/ImageSource.h"

// The pass takes it on a worker and the time-out on the main thread, hence the lock: testing and
// setting must be one step.
bool ImageInsight::Once::take()
{
    QMutexLocker locker(&lock);
    if (taken)
        return false;
    taken = true;
    return true;
}

ImageInsight::ImageInsight(TextRecognizer& text, BarcodeReader& codes, Clock& clock, QObject* parent)
    : QObject(parent), m_text(text), m_codes(codes), m_clock(clock),
      m_workers(QStringLiteral("kestrum.insight"))
{}

ImageInsight::~ImageInsight()
{
    // Passes still running give up, so that waiting for them is short.
    for (const auto& [id, weak] : m_passes) {
        if (const std::shared_ptr<Pass> pass = weak.lock())
            pass->cancelled = true;
    }
}

void ImageInsight::recognizedText(const QString& path, Answer answer)
{
    m_workers.run([this, path, answer = std::move(answer)]() -> BackgroundQueue::Then {
        const QImage image = ImageSource::firstFrame(path);
        return [this, image, answer] {
            if (image.isNull()) {
                answer(std::nullopt);
                return;
            }
            const Answer finish = [answer](const std::optional<QString>& text) {
                answer(text && !text->isEmpty() ? text : std::nullopt);
            };
            // Looked at after decoding, so a stall that happened in the meantime already counts.
            if (m_carefulStalled) {
                read(image, TextRecognizer::Level::fast, kLimit, finish);
                return;
            }
            read(image, TextRecognizer::Level::accurate, kLimit,
                 [this, image, finish](const std::optional<QString>& text) {
                     // An empty text also means a finished pass, so only a time-out goes on to the
                     // fast level. The two limits together come to 8000 ms.
                     if (text) {
                         finish(text);
                         return;
                     }
                     m_carefulStalled = true;
                     read(image, TextRecognizer::Level::fast, kLimit, finish);
                 });
        };
    });
}

void ImageInsight::qrPayload(const QString& path, Answer answer)
{
    BarcodeReader* codes = &m_codes;
    m_workers.run([codes, path, answer = std::move(answer)]() -> BackgroundQueue::Then {
        const QImage image = ImageSource::firstFrame(path);
        std::optional<QString> payload;
        if (!image.isNull()) {
            const QStringList texts = codes->qrTexts(image);
            if (!texts.isEmpty())
                payload = texts.first();
        }
        return [answer, payload] { answer(payload); };
    });
}

void ImageInsight::read(const QImage& image, TextRecognizer::Level level, std::chrono::milliseconds limit,
                        Answer answer)
{
    auto pass = std::make_shared<Pass>();
    pass->image = image;
    pass->level = level;
    const quint64 id = m_nextPass++;
    m_passes[id] = pass;
    // The limit runs from here, before the worker is asked, so time spent waiting for a free
    // worker counts too.
    m_timeouts[id] = m_clock.after(limit, [this, pass, id, answer] {
        if (!pass->once.take())
            return;
        pass->cancelled = true;
        // The timer's handle goes once this call has returned.
        QMetaObject::invokeMethod(
            this, [this, id] { forget(id); }, Qt::QueuedConnection);
        answer(std::nullopt);
    });
    TextRecognizer* text = &m_text;
    m_workers.run([this, text, pass, id, answer]() -> BackgroundQueue::Then {
        const QStringList lines = text->lines(pass->image, pass->level, pass->cancelled);
        if (!pass->once.take())
            return {}; // too late: the time-out has answered
        const QString found = lines.join(QLatin1Char('\n'));
        return [this, id, answer, found] {
            forget(id);
            answer(found);
        };
    });
}

// For the main thread only, as the maps have no lock. Erasing an id that is already gone does
// nothing.
void ImageInsight::forget(quint64 pass)
{
    m_timeouts.erase(pass);
    m_passes.erase(pass);
}
