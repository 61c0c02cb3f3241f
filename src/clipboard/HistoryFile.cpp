/*
 * Joins one JSON text per clip into an array, taking it from the map the last call left when id
 * and content both match.
 */
#include "clipboard/HistoryFile.h"

#include <nlohmann/json.hpp>

QByteArray HistoryFile::encode(const QList<Clip>& clips)
{
    QHash<QUuid, Encoded> encoded;
    encoded.reserve(clips.size());
    std::string json = "[";
    for (const Clip& clip : clips) {
        auto known = m_encoded.find(clip.id);
        Encoded entry = known != m_encoded.end() && known->clip == clip ? std::move(*known)
                                                                         : Encoded{clip, nlohmann::json(clip).dump()};
        if (json.size() > 1)
            json += ',';
        json += entry.json;
        encoded.insert(clip.id, std::move(entry));
    }
    json += ']';
    // Clips gone from the list are dropped with the old map.
    m_encoded = std::move(encoded);
    return QByteArray::fromStdString(json);
}
