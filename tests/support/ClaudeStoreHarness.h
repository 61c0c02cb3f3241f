#pragma once

#include "FakeWorkspace.h"
#include "ManualClock.h"
#include "RecordingReply.h"
#include "agents/ClaudeStore.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <memory>

// An agent store on a manual clock and a fake workspace, its listener on a free loopback port,
// with the sounds, toasts and opened links it produced recorded.
class ClaudeStoreHarness
{
public:
    ManualClock clock;
    FakeWorkspace workspace;
    QThreadPool pool;
    QStringList sounds;
    QList<Toast> toasts;
    QList<QUrl> opened;
    bool alerts = true;
    bool opensLinks = true;
    std::unique_ptr<ClaudeStore> store;

    explicit ClaudeStoreHarness(std::chrono::milliseconds hold = std::chrono::seconds(60),
                                Clock* on = nullptr)
    {
        ClaudeStore::Options options;
        options.port = 0;
        options.hold = hold;
        options.playSound = [this](const QString& name) { sounds.append(name); };
        options.openUrl = [this](const QUrl& url) {
            opened.append(url);
            return opensLinks;
        };
        options.transcripts = &pool;
        store = std::make_unique<ClaudeStore>(workspace, on ? *on : clock, options);
        store->setOnToast([this](const Toast& toast) { toasts.append(toast); });
        store->setAlertsOn([this] { return alerts; });
    }

    ~ClaudeStoreHarness()
    {
        pool.waitForDone();
        store.reset();
    }

    void post(nlohmann::json payload, Agent agent = Agent::claude, std::optional<QString> app = std::nullopt)
    {
        store->receiveEvent(payload, app, agent);
    }
    void event(const QString& session, const char* name, nlohmann::json extra = nlohmann::json::object(),
               std::optional<QString> app = std::nullopt, Agent agent = Agent::claude)
    {
        extra["session_id"] = session.toStdString();
        extra["hook_event_name"] = name;
        post(extra, agent, app);
    }
    // A permission request; its reply handle is returned to look at.
    RecordingReply ask(const QString& session, nlohmann::json extra,
                       std::optional<QString> app = std::nullopt, Agent agent = Agent::claude)
    {
        RecordingReply reply;
        extra["session_id"] = session.toStdString();
        extra["hook_event_name"] = "PermissionRequest";
        store->receivePermission(extra, app, agent, reply.handle());
        return reply;
    }
    // A Bash request the notch can show in full.
    RecordingReply askToRun(const QString& session, const QString& command,
                            std::optional<QString> app = std::nullopt)
    {
        return ask(session, {{"tool_name", "Bash"}, {"tool_input", {{"command", command.toStdString()}}}},
                   app);
    }

    ClaudeSession session(const QString& id) const { return store->session(id).value_or(ClaudeSession()); }
    // Lets the transcript readers finish and their results land.
    void settle()
    {
        pool.waitForDone();
        QCoreApplication::processEvents();
    }
};
