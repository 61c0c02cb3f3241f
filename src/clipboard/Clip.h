#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <optional>

// One entry of the clipboard history.
struct Clip
{
    // What the clip holds; the raw values are the stored words.
    enum class Content
    {
        text,
        image,
        files,
    };
    // How a row shows the clip; worked out from the content, never stored.
    enum class Kind
    {
        text,
        link,
        color,
        image,
        files,
    };

    QUuid id;
    Content content = Content::text;
    // The copied text; "Image " and the pixel size for images; the file-list label for files.
    QString text;
    QDateTime date; // when last recorded, copied back or un-saved
    bool saved = false;
    std::optional<QString> imageFile; // images: the PNG's file name in the clips folder
    std::optional<QStringList> paths; // files: absolute paths, in the order they were copied
    std::optional<QString> digest;    // images: SHA-256 of the PNG bytes, lower-case hex
    std::optional<QString> name;      // the user's name for it: 1 to 60 characters

    bool operator==(const Clip& other) const = default;

    Kind kind() const;
    QList<QUrl> fileUrls() const;
    // Whether the clipboard tab's search keeps the clip for `query`: an empty query keeps
    // every clip, otherwise the text or the name must contain it, ignoring letter case.
    bool matches(const QString& query) const;

    static QString rawValue(Content content);
    static std::optional<Content> contentFromRaw(const QString& raw);
};

// Every member moves as its bytes, so a long list shifts its clips with one memmove.
Q_DECLARE_TYPEINFO(Clip, Q_RELOCATABLE_TYPE);

// "clipboard.json": a missing required key, a wrong type or an unknown content throws.
void to_json(nlohmann::json& j, const Clip& clip);
void from_json(const nlohmann::json& j, Clip& clip);
