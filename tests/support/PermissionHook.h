#pragma once

#include "FakeWorkspace.h"
#include "agents/AgentHooks.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QTest>

// Claude Code's PermissionRequest hook as Claude Code runs it: the command Kestrum's installer
// wrote into the user's settings file, through /bin/sh, the request on its standard input.
namespace PermissionHook {

// Starts it. The script reports its parent process: the fake desktop is told that it and this
// process run in `host` (which is not in front). False when the settings file holds no command
// of the installed form or the shell does not start.
inline bool start(QProcess& hook, FakeWorkspace& workspace, const RunningApp& host, const QByteArray& request)
{
    const QString line =
        AgentHooks::installedCommands(Agent::claude).value(QStringLiteral("PermissionRequest"));
    if (line != QLatin1String("\"$HOME/.kestrum/kestrum-hook\" claude permission"))
        return false;
    hook.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), line});
    if (!hook.waitForStarted(5000))
        return false;
    workspace.hosts.insert(hook.processId(), host);
    workspace.hosts.insert(QCoreApplication::applicationPid(), host);
    hook.write(request);
    hook.closeWriteChannel();
    return true;
}

// Waits up to ten seconds for the hook to end; what it printed for the agent.
inline QByteArray finish(QProcess& hook)
{
    (void)QTest::qWaitFor([&hook] { return hook.state() == QProcess::NotRunning; }, 10000);
    return hook.readAllStandardOutput();
}

} // namespace PermissionHook
