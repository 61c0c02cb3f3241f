#pragma once

#include <QPair>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// A PulseAudio daemon of the test's own, with a null output (whose monitor is a source too) and
// null capture sources, listening on a socket in a temporary runtime folder. `start` points
// PULSE_SERVER at it, so libpulse clients and `pactl` of this process reach it and nothing else.
// The daemon ends with the object, and with the test process if that dies first.
class PrivatePulse
{
public:
    // Each source as (name, description).
    explicit PrivatePulse(QList<QPair<QString, QString>> sources);
    ~PrivatePulse();

    // Starts the daemon (again, after `stop`) and waits until it answers.
    bool start();
    void stop();
    // Stops and continues the daemon's process: a server that hangs.
    void pause();
    void resume();

    // Runs pactl against the daemon: its output, or nothing when it failed.
    std::optional<QString> pactl(const QStringList& arguments) const;
    QString socket() const;

private:
    QList<QPair<QString, QString>> m_sources;
    QTemporaryDir m_runtime;
    std::unique_ptr<QProcess> m_daemon;
};
