#pragma once

#include <QObject>
#include <QThreadPool>

#include <functional>

// Work that leaves the main thread and reports back to it. The application owns one, so that
// work a view started goes on after the view is gone; destroying the queue waits for the work
// that runs and drops what has not started.
class BackgroundQueue : public QObject
{
    Q_OBJECT

public:
    // What runs on the main thread once the work is done.
    using Then = std::function<void()>;

    explicit BackgroundQueue(const QString& name, QObject* parent = nullptr);
    ~BackgroundQueue() override;

    // Runs `work` on a worker thread; the function it returns (if any) runs on the main thread
    // afterwards, unless the queue has gone by then.
    void run(std::function<Then()> work);
    // Waits until no work runs (tests).
    void waitForDone();

private:
    QThreadPool m_pool;
};
