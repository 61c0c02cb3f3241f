#pragma once

#include "clipboard/Clip.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <string>

// Writes the whole history to its file, as the same JSON the shared storage writes, but
// encodes again only the clips that changed since the last time: with thousands of saved
// clips, encoding them all is what a save would spend its time on.
class HistoryFile
{
public:
    explicit HistoryFile(QString name) : m_name(std::move(name)) {}

    // The file's bytes for `clips`.
    QByteArray encode(const QList<Clip>& clips);
    // Follows the storage's rule for a file that was unreadable at launch (kept as ".bak").
    // False when the file could not be written (logged); the old file is then as it was.
    bool write(const QByteArray& bytes) const;
    bool save(const QList<Clip>& clips) { return write(encode(clips)); }

private:
    struct Encoded
    {
        Clip clip;
        std::string json;
    };

    QString m_name;
    QHash<QUuid, Encoded> m_encoded;
};
