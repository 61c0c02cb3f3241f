#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// One capture source as the sound server describes it.
struct AudioSource
{
    quint32 id = 0;                   // never 0: 0 stands for "no device"
    QString name;                     // the server's human-readable name; empty when it gives none
    bool input = true;                // false for the monitor of an output, which records what plays
    std::optional<bool> canBeDefault; // absent where the server has no such notion
    bool muteSettable = false;
    std::optional<bool> muted; // absent when it could not be read
    bool volumeSettable = false;
    std::optional<float> volume; // 0 silent, 1 full
};

// Every source, in the server's order, and the default input among them (0 when none).
struct AudioInputsState
{
    QList<AudioSource> sources;
    quint32 defaultInput = 0;

    const AudioSource* find(quint32 id) const
    {
        for (const AudioSource& source : sources) {
            if (source.id == id)
                return &source;
        }
        return nullptr;
    }
};

// The sound server's capture side: which sources exist, which one is the default input, and
// their mute and volume. Main thread only; every call answers within a bounded time, and a
// server that cannot be reached reads as nothing and refuses every change.
class AudioInputs : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Nothing when the server did not answer.
    virtual std::optional<AudioInputsState> read() = 0;
    // Each answers whether the server took the change.
    virtual bool setDefaultInput(quint32 id) = 0;
    virtual bool setMuted(quint32 id, bool on) = 0;
    virtual bool setVolume(quint32 id, float level) = 0;

Q_SIGNALS:
    // Something may have changed on the server (a source came or went, the default input, a mute
    // or a volume changed, the connection was lost or made again): read again.
    void changed();
};
