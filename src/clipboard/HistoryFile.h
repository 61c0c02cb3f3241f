#pragma once

#include "clipboard/Clip.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <string>

// Writes the whole history to its file on every change, as the same JSON the shared storage
// writes, but encodes again only the clips that changed since the last save: with thousands
// of saved clips, encoding them all is what a save would spend its time on.
class HistoryFile
{
public:
    explicit HistoryFile(QString name) : m_name(std::move(name)) {}

    // Follows the storage's rule for a file that was unreadable at launch (kept as ".bak").
    // False when the file could not be written (logged); the old file is then as it was.
    bool save(const QList<Clip>& clips);

private:
    struct Encoded
    {
        Clip clip;
        std::string json;
    };

    QString m_name;
    QHash<QUuid, Encoded> m_encoded;
};
