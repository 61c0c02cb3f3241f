/*
 * Plays one sound file and stops it again by a numeric id drawn when the object is built. Both
 * calls do nothing while SoundContext::get() gives null.
 */
#include "core/Sound.h"

#include "core/SoundContext.h"

#include <canberra.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
// Starts at 1 because Sounds::playSystemAt plays under id 0, which stop() should not cancel.
std::atomic<uint32_t> nextId{1};
}

Sound::Sound(QString file, double volume) : m_file(std::move(file)), m_volume(volume), m_id(nextId++) {}

void Sound::play()
{
    ca_context* context = SoundContext::get();
    if (!context)
        return;
    const QByteArray path = m_file.toUtf8();
    // Volume as the sound server's decibels: 0.5 of full scale is about -6 dB.
    const QByteArray decibels = QByteArray::number(20.0 * std::log10(std::max(m_volume, 0.001)), 'f', 2);
    // The floor of 0.001 keeps log10 away from zero, so volume 0 is sent as -60.00 dB.
    SoundContext::play()(context, m_id, CA_PROP_MEDIA_FILENAME, path.constData(), CA_PROP_CANBERRA_VOLUME,
                    decibels.constData(), CA_PROP_CANBERRA_CACHE_CONTROL, "volatile", nullptr);
}

void Sound::stop()
{
    if (ca_context* context = SoundContext::get())
        SoundContext::cancel()(context, m_id);
}
