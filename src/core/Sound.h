#pragma once

#include <QString>

#include <cstdint>

// One short sound effect, played through the desktop's sound server (libcanberra). Playing
// without a sound server does nothing.
class Sound
{
public:
    Sound(QString file, double volume);

    QString file() const { return m_file; }
    double volume() const { return m_volume; }

    void play();
    void stop();

private:
    QString m_file;
    double m_volume;
    uint32_t m_id;
};
