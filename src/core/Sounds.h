#pragma once

#include "core/CopySound.h"

#include <QString>

class Sound;

// The copy sound, the user's choice of it, and the named system sounds.
class Sounds
{
public:
    // The "copy-grab" sound at volume 0.5, loaded on first use; null when it cannot be loaded.
    static Sound* grab();
    // Read from "sound.copy.style" on every call: exactly "off" gives off, anything else grab.
    static CopySound copyStyle();
    // Plays a system sound by its name ("Funk"...) from the desktop's sound theme.
    static void playSystem(const QString& name);
    // The same at a volume from 0 to 1.
    static void playSystemAt(const QString& name, double volume);
    // The freedesktop sound-theme id that stands in for a system sound name.
    static QString themeSound(const QString& name);
};
