#pragma once

#include "platform/Workspace.h"

#include <QHash>

// A workspace a test arranges by hand.
class FakeWorkspace final : public Workspace
{
public:
    std::optional<RunningApp> front;
    QList<RunningApp> apps;          // running applications
    QHash<qint64, RunningApp> hosts; // what hostOfProcess answers per pid
    QStringList activations;         // ids passed to activate, in order

    std::optional<RunningApp> frontmost() const override { return front; }
    std::optional<RunningApp> hostOfProcess(qint64 pid) const override
    {
        const auto it = hosts.constFind(pid);
        return it == hosts.constEnd() ? std::nullopt : std::optional<RunningApp>(*it);
    }
    QList<RunningApp> running(const QString& id) const override
    {
        QList<RunningApp> matching;
        for (const RunningApp& app : apps) {
            if (RunningApp::sameId(app.id, id))
                matching.append(app);
        }
        return matching;
    }
    QList<RunningApp> runningApps() const override { return apps; }
    bool activate(const QString& id) override
    {
        activations.append(id);
        return !running(id).isEmpty();
    }

    // Puts `app` in front and announces it, as a window switch does.
    void bringToFront(const RunningApp& app)
    {
        front = app;
        Q_EMIT activated(app);
    }
};
