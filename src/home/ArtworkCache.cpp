/*
 * Keeps downloaded images on disk, one file per address, and limits how many stay. Modification
 * times serve as the record of use: read() renews them, and write() prunes the oldest files after
 * each save.
 */
#include "home/ArtworkCache.h"

#include "core/Storage.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

QString ArtworkCache::folder()
{
    const QString dir = Storage::folder() + QStringLiteral("/artwork");
    QDir().mkpath(dir);
    return dir;
}

QString ArtworkCache::fileName(const QUrl& address)
{
    // The hash turns an address of any length into 64 hex digits, with no character a path could
    // trip over.
    return QString::fromLatin1(QCryptographicHash::hash(address.toEncoded(), QCryptographicHash::Sha256).toHex());
}

std::optional<QImage> ArtworkCache::read(const QUrl& address)
{
    QFile file(folder() + QLatin1Char('/') + fileName(address));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A file that does not decode counts as a miss and keeps its old time.
    const QImage image = QImage::fromData(file.readAll());
    if (image.isNull())
        return std::nullopt;
    file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    return image;
}

void ArtworkCache::write(const QUrl& address, const QByteArray& bytes)
{
    Storage::writeAtomically(folder() + QLatin1Char('/') + fileName(address), bytes);
    // Runs after the save so that the new file is counted too.
    prune(kKeep);
}

void ArtworkCache::prune(int keep)
{
    QDir dir(folder());
    QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    if (entries.size() <= keep)
        return;
    // Newest first; equal times keep the listing's order.
    std::stable_sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.lastModified() > b.lastModified();
    });
    for (qsizetype i = keep; i < entries.size(); ++i)
        QFile::remove(entries[i].absoluteFilePath());
}
