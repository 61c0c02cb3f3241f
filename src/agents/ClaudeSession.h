#pragma once

#include "agents/Agent.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

// One coding-agent session as the agent store knows it, keyed by the agent's session id.
struct ClaudeSession
{
    enum class Status
    {
        idle,    // nothing known is going on
        working, // thinking or running a tool
        asking,  // waits for the user
        done,    // finished its turn
    };

    QString id;     // the payload's "session_id"
    QString folder; // the payload's "cwd"; empty when never reported
    Status status = Status::idle;
    QString verb;    // "Thinking", "Running"...
    QString object;  // what the latest tool call works on
    QString request; // the one-line text of the current tool call or permission request
    // The desktop-file id of the application the agent runs in (its terminal, editor or app).
    std::optional<QString> app;
    Agent agent = Agent::claude;
    std::optional<QString> lastReply; // the agent's last reply, from an "AgentResponse" event
    std::optional<QUuid> heldID;      // the permission request held for this session
    QString fullRequest;              // that request's full text; empty when none is held
    QDateTime lastEvent;

    bool operator==(const ClaudeSession&) const = default;

    // The folder's last component, or "No folder".
    QString name() const;
    // The full request fits in the closed notch's wings: one line of at most 48 code points.
    bool fitsInAlert() const;
};
