#pragma once

#include "clipboard/Clip.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QUuid>

#include <string>

// The history file's bytes, as the same JSON the shared storage writes, but encoding again
// only the clips that changed since the last time: with thousands of saved clips, encoding
// them all is what a save would spend its time on. Used from one thread at a time (the writer's).
class HistoryFile
{
public:
    // The file's bytes for `clips`.
    QByteArray encode(const QList<Clip>& clips);

private:
    struct Encoded
    {
        Clip clip;
        std::string json;
    };

    QHash<QUuid, Encoded> m_encoded;
};
