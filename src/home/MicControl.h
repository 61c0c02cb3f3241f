#pragma once

#include "platform/AudioInputs.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

// The audio input side of the desktop: the input devices, which one is the default input and
// whether it is muted. It follows changes made elsewhere (a headset plugged in, the default
// switched in the desktop's settings, a mute from another program) and publishes what the last
// refresh read back from the sound server. Main thread only.
class MicControl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(quint32 current READ current NOTIFY currentChanged)
    Q_PROPERTY(bool muted READ muted NOTIFY mutedChanged)

public:
    struct Device
    {
        quint32 id = 0;
        QString name;

        bool operator==(const Device&) const = default;
    };

    // The one controller of the application, on the desktop's sound server, made on first use.
    static MicControl& shared();

    explicit MicControl(AudioInputs& inputs, QObject* parent = nullptr);

    const QList<Device>& devices() const { return m_devices; }
    // The default input's id; 0 when there is none.
    quint32 current() const { return m_current; }
    bool muted() const { return m_muted; }
    // The default input's name, or "No microphone" when it is not among `devices`.
    QString currentName() const;

    // Reads devices, default input and mute again.
    void refresh();
    // Mutes the default input, or unmutes it while muted.
    void toggle();
    // Makes `device` the default input; while muted the new input is muted first, and the old
    // one is given its sound back only once the switch has really happened.
    void select(const Device& device);

Q_SIGNALS:
    void devicesChanged();
    void currentChanged();
    void mutedChanged();

private:
    bool isMuted(quint32 device, const std::optional<AudioInputsState>& state) const;
    void setMuted(bool on, quint32 device);

    AudioInputs& m_inputs;
    QList<Device> m_devices;
    quint32 m_current = 0;
    bool m_muted = false;
    // Per device muted through its volume, the level to give back when it is unmuted.
    QHash<quint32, float> m_levelBeforeMute;
};
