#include "home/MicControl.h"

#include "platform/PulseAudioInputs.h"

#include <QCoreApplication>

namespace {
// A volume at or below this counts as silent.
constexpr float kSilent = 0.001f;
// What an input muted through its volume gets back when no earlier level is known.
constexpr float kUnmuteLevel = 0.7f;
} // namespace

MicControl& MicControl::shared()
{
    static MicControl* const control = [] {
        // Both belong to the application, so they go before the event loop's machinery does.
        auto* inputs = new PulseAudioInputs(QCoreApplication::instance());
        return new MicControl(*inputs, QCoreApplication::instance());
    }();
    return *control;
}

MicControl::MicControl(AudioInputs& inputs, QObject* parent) : QObject(parent), m_inputs(inputs)
{
    refresh();
    connect(&m_inputs, &AudioInputs::changed, this, &MicControl::refresh);
}

QString MicControl::currentName() const
{
    for (const Device& device : m_devices) {
        if (device.id == m_current)
            return device.name;
    }
    return QStringLiteral("No microphone");
}

void MicControl::refresh()
{
    const std::optional<AudioInputsState> state = m_inputs.read();
    QList<Device> devices;
    if (state) {
        for (const AudioSource& source : state->sources) {
            // A monitor records what the speakers play: never a microphone.
            if (!source.input || (source.canBeDefault && !*source.canBeDefault) || source.name.isEmpty())
                continue;
            devices.append(Device{source.id, source.name});
        }
    }
    const quint32 current = state ? state->defaultInput : 0;
    const bool muted = isMuted(current, state);

    if (devices != m_devices) {
        m_devices = devices;
        Q_EMIT devicesChanged();
    }
    if (current != m_current) {
        m_current = current;
        Q_EMIT currentChanged();
    }
    if (muted != m_muted) {
        m_muted = muted;
        Q_EMIT mutedChanged();
    }
}

bool MicControl::isMuted(quint32 device, const std::optional<AudioInputsState>& state) const
{
    if (device == 0 || !state)
        return false;
    const AudioSource* source = state->find(device);
    if (!source)
        return false;
    if (source->muteSettable && source->muted)
        return *source->muted;
    if (source->volume)
        return *source->volume <= kSilent;
    return false;
}

void MicControl::setMuted(bool on, quint32 device)
{
    if (device == 0)
        return;
    const std::optional<AudioInputsState> state = m_inputs.read();
    const AudioSource* source = state ? state->find(device) : nullptr;
    if (!source)
        return;
    if (source->muteSettable) {
        m_inputs.setMuted(device, on);
        return;
    }
    if (!source->volumeSettable)
        return;
    if (on) {
        if (source->volume && *source->volume > kSilent)
            m_levelBeforeMute.insert(device, *source->volume);
        m_inputs.setVolume(device, 0.0f);
    } else {
        m_inputs.setVolume(device, m_levelBeforeMute.value(device, kUnmuteLevel));
    }
}

void MicControl::toggle()
{
    setMuted(!m_muted, m_current);
    refresh();
}

void MicControl::select(const Device& device)
{
    if (m_muted) {
        // The new input is silent before it becomes the default.
        setMuted(true, device.id);
        m_inputs.setDefaultInput(device.id);
        if (device.id != m_current) {
            // The old input gets its sound back only when it really is no longer the default:
            // a refused switch must not leave the muted microphone live.
            const std::optional<AudioInputsState> after = m_inputs.read();
            if (after && after->defaultInput == device.id)
                setMuted(false, m_current);
        }
    } else {
        m_inputs.setDefaultInput(device.id);
    }
    refresh();
}
