#pragma once

#include "platform/AudioInputs.h"

#include <QStringList>

// A sound server a test arranges by hand. Writes are recorded as short lines ("mute 2 on",
// "volume 1 0.42", "default 3") in the order they were made.
class FakeAudioInputs final : public AudioInputs
{
public:
    enum class Switch
    {
        taken,    // the default input changes
        refused,  // the server says no
        reverted, // the server says yes, but the default reads back unchanged
    };

    // A microphone with its own mute switch and a volume, as most are.
    static AudioSource microphone(quint32 id, const QString& name, bool muted = false)
    {
        AudioSource source;
        source.id = id;
        source.name = name;
        source.muteSettable = true;
        source.muted = muted;
        source.volumeSettable = true;
        source.volume = 1.0f;
        return source;
    }

    AudioInputsState state;
    bool reachable = true;
    Switch switching = Switch::taken;
    QStringList writes;

    AudioSource* source(quint32 id)
    {
        for (AudioSource& source : state.sources) {
            if (source.id == id)
                return &source;
        }
        return nullptr;
    }

    std::optional<AudioInputsState> read() override
    {
        if (!reachable)
            return std::nullopt;
        return state;
    }

    bool setDefaultInput(quint32 id) override
    {
        writes << QStringLiteral("default %1").arg(id);
        if (!reachable || !source(id) || switching == Switch::refused)
            return false;
        if (switching == Switch::taken)
            state.defaultInput = id;
        return true;
    }

    bool setMuted(quint32 id, bool on) override
    {
        writes << QStringLiteral("mute %1 %2").arg(id).arg(on ? QStringLiteral("on") : QStringLiteral("off"));
        AudioSource* target = source(id);
        if (!reachable || !target || !target->muteSettable)
            return false;
        target->muted = on;
        return true;
    }

    bool setVolume(quint32 id, float level) override
    {
        writes << QStringLiteral("volume %1 %2").arg(id).arg(double(level));
        AudioSource* target = source(id);
        if (!reachable || !target || !target->volumeSettable)
            return false;
        target->volume = level;
        return true;
    }

    // As the server's change events do.
    void announce() { Q_EMIT changed(); }
};
