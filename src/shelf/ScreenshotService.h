#pragma once

#include "core/CaptureMode.h"
#include "core/Toast.h"
#include "platform/Clock.h"
#include "platform/ScreenCapture.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <functional>

class ShelfStore;

// Screenshots taken from the notch. Each lands as a PNG in Pictures/Screenshots, goes onto the
// shelf marked as a screenshot and shows a toast with a small preview; a cancelled capture
// leaves nothing. One capture at a time: a request while one runs is dropped, not queued.
// Without screen access it asks once per launch and explains in a toast. Main thread only.
class ScreenshotService : public QObject
{
    Q_OBJECT

public:
    // Closes the notch and calls `closed` once it is out of the picture.
    using CloseNotch = std::function<void(std::function<void()> closed)>;
    // Shows a toast; `ofShelf` when it belongs to the shelf tab, whose alert setting applies.
    using ShowToast = std::function<void(const Toast& toast, bool ofShelf)>;

    ScreenshotService(ShelfStore& shelf, ScreenCapture& capture, Clock& clock = Clock::system(),
                      QObject* parent = nullptr);
    ~ScreenshotService() override;

    // Without it a capture begins at once; without a toast callback nothing is shown.
    void setCloseNotch(CloseNotch closeNotch) { m_closeNotch = std::move(closeNotch); }
    void setOnToast(ShowToast onToast) { m_onToast = std::move(onToast); }

    void capture(CaptureMode mode);
    // From the start of a capture until its end has been handled.
    bool busy() const { return m_busy; }
    // Whether access was asked for in this run.
    bool askedThisLaunch() const { return m_askedThisLaunch; }

    // The user's Pictures/Screenshots folder; created on every read, a failure shows when writing.
    static QString folder();

private:
    // What was written for one capture; an empty path when nothing was.
    struct Shot
    {
        QString path;
        QSize size;     // invalid when the file does not read back as an image
        QImage preview; // null then too
    };

    void begin(CaptureMode mode, const QString& target);
    void captured(const QString& target, const QImage& image);
    void finished(const Shot& shot);
    void explainAccess();
    static QString fileName(const QDateTime& at);
    static Shot write(const QString& target, const QImage& image);

    ShelfStore& m_shelf;
    ScreenCapture& m_capture;
    Clock& m_clock;
    CloseNotch m_closeNotch;
    ShowToast m_onToast;
    bool m_busy = false;
    bool m_askedThisLaunch = false;
    // Last, so it is destroyed (waiting for a running write) before the fields it reports to.
    QThreadPool m_writer;
};
