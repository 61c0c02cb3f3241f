#include "shelf/ScreenshotService.h"

#include "core/Storage.h"
#include "shelf/ShelfStore.h"
#include "ui/ImageScaling.h"
#include "ui/ImageSource.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtDebug>

namespace {

constexpr qreal kPreviewPoints = 60;

ScreenCapture::Selection selectionOf(CaptureMode mode)
{
    switch (mode) {
    case CaptureMode::area:
        return ScreenCapture::Selection::area;
    case CaptureMode::window:
        return ScreenCapture::Selection::window;
    case CaptureMode::screen:
        return ScreenCapture::Selection::screen;
    }
    return ScreenCapture::Selection::screen;
}

// Two captures within one second share a name; the second gets " (2)" and so on, so a file
// already on the shelf is never replaced.
QString candidate(const QString& target, int attempt)
{
    if (attempt == 0)
        return target;
    return QStringLiteral("%1 (%2).png").arg(target.chopped(4)).arg(attempt + 1); // ".png"
}

} // namespace

ScreenshotService::ScreenshotService(ShelfStore& shelf, ScreenCapture& capture, Clock& clock, QObject* parent)
    : QObject(parent), m_shelf(shelf), m_capture(capture), m_clock(clock)
{
    m_writer.setMaxThreadCount(1);
    m_writer.setObjectName(QStringLiteral("kestrum.screenshots"));
}

ScreenshotService::~ScreenshotService()
{
    m_writer.waitForDone();
}

QString ScreenshotService::folder()
{
    const QString path =
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + QStringLiteral("/Screenshots");
    QDir().mkpath(path);
    return path;
}

QString ScreenshotService::fileName(const QDateTime& at)
{
    return QStringLiteral("Screenshot %1.png")
        .arg(at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd 'at' HH.mm.ss")));
}

void ScreenshotService::capture(CaptureMode mode)
{
    if (m_busy)
        return;
    if (!m_capture.hasAccess()) {
        explainAccess();
        return;
    }
    m_busy = true;
    const QString target = folder() + QLatin1Char('/') + fileName(m_clock.now());
    if (!m_closeNotch) {
        begin(mode, target);
        return;
    }
    QPointer<ScreenshotService> self(this);
    m_closeNotch([self, mode, target] {
        if (self)
            self->begin(mode, target);
    });
}

void ScreenshotService::begin(CaptureMode mode, const QString& target)
{
    QPointer<ScreenshotService> self(this);
    const bool started = m_capture.start(selectionOf(mode), [self, target](const QImage& image) {
        if (self)
            self->captured(target, image);
    });
    if (!started)
        m_busy = false;
}

void ScreenshotService::captured(const QString& target, const QImage& image)
{
    if (image.isNull()) {
        finished({});
        return;
    }
    // Encoding a whole screen as PNG takes long enough to stall the notch: it happens aside.
    QPointer<ScreenshotService> self(this);
    m_writer.start([self, target, image] {
        const Shot shot = write(target, image);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, shot] {
                if (self)
                    self->finished(shot);
            },
            Qt::QueuedConnection);
    });
}

ScreenshotService::Shot ScreenshotService::write(const QString& target, const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    // The capture is the user's file: it gets the umask's permissions, as a file manager would
    // make it. A name that any entry has (a dangling link too) is passed over, never written
    // through, and nothing that appears meanwhile is replaced.
    QString reason;
    const QString path = Storage::writeNew(
        [&target](int attempt) { return attempt < 10000 ? candidate(target, attempt) : QString(); }, png,
        Storage::forUser(), &reason);
    if (path.isEmpty()) {
        if (reason.isEmpty())
            reason = QStringLiteral("every name was taken");
        qInfo().noquote()
            << QStringLiteral("Kestrum: could not save the screenshot %1: %2").arg(target, reason);
        return {};
    }
    // What the toast shows is read back from the file, as anything else would open it.
    return {path, ImageSource::pixelSize(path),
            ImageScaling::resized(ImageSource::read(path), kPreviewPoints)};
}

void ScreenshotService::finished(const Shot& shot)
{
    m_busy = false;
    if (shot.path.isEmpty() || !QFileInfo::exists(shot.path))
        return;
    m_shelf.add({QUrl::fromLocalFile(shot.path)}, true);
    const QString size = shot.size.isValid()
                             ? QStringLiteral("%1 × %2").arg(shot.size.width()).arg(shot.size.height())
                             : QString();
    if (m_onToast)
        m_onToast(Toast(QStringLiteral("Screenshot · ") + size, QStringLiteral("On the Shelf"), shot.preview), true);
}

void ScreenshotService::explainAccess()
{
    if (m_askedThisLaunch) {
        m_capture.openAccessSettings();
    } else {
        m_askedThisLaunch = true;
        m_capture.requestAccess();
    }
    // No tab: no tab's alert setting may hide why nothing was captured.
    if (m_onToast)
        m_onToast(Toast(QStringLiteral("Screenshots need permission"),
                        QStringLiteral("Allow Kestrum in Screen Recording")),
                  false);
}
