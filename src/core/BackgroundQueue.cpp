#include "core/BackgroundQueue.h"

BackgroundQueue::BackgroundQueue(const QString& name, QObject* parent) : QObject(parent)
{
    m_pool.setObjectName(name);
}

BackgroundQueue::~BackgroundQueue()
{
    m_pool.clear();
    m_pool.waitForDone();
}

void BackgroundQueue::run(std::function<Then()> work)
{
    m_pool.start([this, work = std::move(work)] {
        Then then = work();
        if (then)
            // Queued to the queue itself: dropped with it when it has gone meanwhile.
            QMetaObject::invokeMethod(this, std::move(then), Qt::QueuedConnection);
    });
}

void BackgroundQueue::waitForDone()
{
    m_pool.waitForDone();
}
