/*
 * Keeps two Boolean preferences in QSettings, opened anew for each call. Reading needs no
 * instance; writing does, because the signal is sent from it.
 */
#include "core/Prefs.h"

#include "core/StoredValue.h"

#include <QSettings>

namespace {
const QString kDownloadsToShelf = QStringLiteral("downloads.toShelf");
const QString kDrawnNotch = QStringLiteral("notch.drawn");
} // namespace

bool Prefs::downloadsToShelf()
{
    return StoredValue::boolean(QSettings(), kDownloadsToShelf, false);
}

bool Prefs::drawnNotch()
{
    return StoredValue::boolean(QSettings(), kDrawnNotch, true);
}

void Prefs::setDownloadsToShelf(bool on)
{
    // Written before the signal, so a slot that reads the preference gets the new value.
    QSettings().setValue(kDownloadsToShelf, on);
    Q_EMIT downloadsToShelfChanged();
}

void Prefs::setDrawnNotch(bool on)
{
    QSettings().setValue(kDrawnNotch, on);
    Q_EMIT drawnNotchChanged();
}
