#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include <memory>

// A media player for tests: owns `busName` (such as "org.mpris.MediaPlayer2.spotify") on the
// given bus and answers the MPRIS player interface from what the test sets. It runs on a
// thread of its own, so a test may call it with blocking calls from the main thread.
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

    void setStatus(const QString& status); // "Playing", "Paused", "Stopped"
    void setMetadata(const QVariantMap& metadata);
    void setPosition(const QVariant& positionUs);
    void play(const QVariantMap& metadata, const QString& status = QStringLiteral("Playing"));
    // A hung player: takes every call and never answers.
    void setHung(bool hung);

    // Every member called on the player's object, in order ("GetAll", "PlayPause"...).
    QStringList calls() const;
    int callCount(const QString& member) const;
    void clearCalls();

private:
    friend class FakeMprisObject;
    struct State
    {
        QString status = QStringLiteral("Playing");
        QVariantMap metadata;
        QVariant position = qlonglong(0);
        bool hung = false;
        QStringList calls;
    };

    QString m_busName;
    QString m_connectionName;
    QThread m_thread;
    std::unique_ptr<QObject> m_object;
    mutable QMutex m_mutex;
    State m_state;
};
