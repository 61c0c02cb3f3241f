/*
 * Supplies two kinds of sound: a bundled one, unpacked from the Qt resources to a cache file and
 * played as a Sound, and named ones, mapped to ids of the desktop's sound theme and sent straight
 * to libcanberra. Both go through the shared SoundContext. The user's choice in copyStyle() is
 * only reported, so callers must apply it themselves.
 */
#include "core/Sounds.h"

#include "core/Sound.h"
#include "core/SoundContext.h"
#include "core/Storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QStandardPaths>

#include <canberra.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The sound server plays files, not Qt resources: the resource is written out once.
std::unique_ptr<Sound> loadResource(const QString& name, double volume)
{
    QFile resource(QStringLiteral(":/sounds/%1.wav").arg(name));
    if (!resource.open(QIODevice::ReadOnly))
        return nullptr;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/sounds");
    // The result is not checked: without the folder the write below fails, and the caller gets
    // null.
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".wav");
    // The size of these bytes decides whether the cached file is reused. A missing file has size
    // 0, so it gets written.
    const QByteArray bytes = resource.readAll();
    // Atomically: a write cut short by a full disk must not leave a truncated sound to play.
    if (QFileInfo(path).size() != bytes.size() && !Storage::writeAtomically(path, bytes))
        return nullptr;
    return std::make_unique<Sound>(path, volume);
}

} // namespace

Sound* Sounds::grab()
{
    // The static owns the sound, so callers must not delete it. A null from a failed load is kept
    // too, and later calls do not try again.
    static const std::unique_ptr<Sound> sound = loadResource(QStringLiteral("copy-grab"), 0.5);
    return sound.get();
}

CopySound Sounds::copyStyle()
{
    return QSettings().value(QStringLiteral("sound.copy.style")).toString() == QLatin1String("off") ? CopySound::off
                                                                                                  : CopySound::grab;
}

QString Sounds::themeSound(const QString& name)
{
    static const QHash<QString, QString> table{
        {QStringLiteral("Funk"), QStringLiteral("dialog-warning")},
        {QStringLiteral("Glass"), QStringLiteral("complete")},
    };
    return table.value(name, QStringLiteral("bell"));
}

void Sounds::playSystem(const QString& name)
{
    playSystemAt(name, 1.0);
}

void Sounds::playSystemAt(const QString& name, double volume)
{
    ca_context* context = SoundContext::get();
    if (!context)
        return;
    const QByteArray id = themeSound(name).toUtf8();
    const QByteArray decibels = QByteArray::number(20.0 * std::log10(std::max(volume, 0.001)), 'f', 2);
    // The arguments are key and value pairs ended by nullptr. The byte arrays are named locals so
    // that their pointers stay valid during the call.
    SoundContext::play()(context, 0, CA_PROP_EVENT_ID, id.constData(), CA_PROP_EVENT_DESCRIPTION, "Kestrum alert",
                    CA_PROP_CANBERRA_VOLUME, decibels.constData(), nullptr);
}
