#pragma once

#include "platform/FilePreview.h"
#include "platform/ShareService.h"

#include <QList>
#include <QPair>
#include <QStringList>

// A sharing service that answers with a fixed list of devices and records what it is asked to
// send.
class FakeShare : public ShareService
{
public:
    bool there = true;
    QList<ShareDevice> reachable;
    int asked = 0;
    QList<QPair<QStringList, QString>> sent;

    bool available() const override { return there; }
    void devices(std::function<void(const QList<ShareDevice>&)> answer) override
    {
        ++asked;
        QMetaObject::invokeMethod(
            this, [this, answer = std::move(answer)] { answer(reachable); }, Qt::QueuedConnection);
    }
    void send(const QStringList& paths, const QString& deviceId) override { sent.append({paths, deviceId}); }
};

// A previewer that records the files it was asked to show.
class FakePreview : public FilePreview
{
public:
    QStringList shown;

    void show(const QString& path, std::function<void()>) override { shown.append(path); }
};
