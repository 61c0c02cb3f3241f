#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

#include <optional>

// Downloaded covers in Kestrum's folder under "artwork": one file per cover address, named by
// the SHA-256 of the address, holding the bytes as the server sent them. A file's modification
// time is its last use; the least recently used go first once there are more than `kKeep`.
// Used from the now-playing worker only; every failure just means a download next time.
class ArtworkCache
{
public:
    static constexpr int kKeep = 300;

    // Created on every access.
    static QString folder();
    static QString fileName(const QUrl& address);

    // The cached cover, marked as just used; none when missing or not an image.
    static std::optional<QImage> read(const QUrl& address);
    // Keeps the bytes of a cover that decoded, then prunes to `kKeep`.
    static void write(const QUrl& address, const QByteArray& bytes);
    static void prune(int keep);
};
