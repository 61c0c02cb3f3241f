#pragma once

#include <QElapsedTimer>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include "BusSignalCounter.h"

#include <memory>
#include <optional>

// A media player for tests: owns `busName` (such as "org.mpris.MediaPlayer2.spotify") on the
// given bus and answers the MPRIS player interface from what the test sets. It runs on a
// thread of its own, so a test may call it with blocking calls from the main thread. Once
// started, each change (and start() and quit() themselves) returns only after the
// announcement has reached this process's own session-bus connection, so whatever in the
// test listens there has been told.
class FakeMprisPlayer
{
public:
    explicit FakeMprisPlayer(QString busName);
    ~FakeMprisPlayer();

    // Connects to the bus and takes the name.
    bool start(const QString& busAddress);
    // Gives up the name, as a player that quits.
    void quit();

    // Metadata of one track as MPRIS players send it: microseconds, artists as a list.
    static QVariantMap track(const QString& title, const QStringList& artists, const QVariant& lengthUs,
                             const QString& artUrl = {});

    // Each change is announced on the bus as players do: PropertiesChanged for the status,
    // the track and the rate, Seeked for a new position.
    void setStatus(const QString& status); // "Playing", "Paused", "Stopped"
    void setMetadata(const QVariantMap& metadata);
    void setPosition(const QVariant& positionUs);
    void setRate(double rate);
    void play(const QVariantMap& metadata, const QString& status = QStringLiteral("Playing"));
    // Off: the position stays where it was set. On: while playing it moves on with the clock at
    // the rate, as a real player's does, without any announcement.
    void setKeepsTime(bool keeps);
    // A hung player: takes every call and never answers.
    void setHung(bool hung);

    // Every member called on the player's object, in order ("GetAll", "PlayPause"...).
    QStringList calls() const;
    int callCount(const QString& member) const;
    void clearCalls();

private:
    friend class FakeMprisObject;
    void waitForAnnouncement();
    struct State
    {
        QString status = QStringLiteral("Playing");
        QVariantMap metadata;
        QVariant position = qlonglong(0);
        std::optional<double> rate;
        bool keepsTime = false;
        QElapsedTimer positionSet; // when `position` was last set
        bool hung = false;
        QStringList calls;
    };

    // The properties as a GetAll answers them now; the caller holds the lock.
    QVariantMap propertiesNow() const;
    void announce(const QVariantMap& changed);

    QString m_busName;
    QString m_connectionName;
    QThread m_thread;
    std::unique_ptr<QObject> m_object;
    mutable QMutex m_mutex;
    State m_state;
    std::unique_ptr<BusSignalCounter> m_heard; // this process's session bus, hearing the player
    int m_announced = 0;
};
