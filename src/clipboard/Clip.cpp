/*
 * Classifies clipboard entries for display, searches them and converts them to and from JSON. The
 * stored content word decides how an entry is read back, while its kind is recomputed from the
 * content and text on each call. Reading is strict about required keys and lenient about optional
 * ones.
 */
#include "clipboard/Clip.h"

#include "core/JsonQt.h"

#include <QRegularExpression>

namespace {

// A URL's scheme as written: QUrl would hand it back lower-cased, and only the exact
// lower-case words make a link.
QString writtenScheme(const QString& text)
{
    static const QRegularExpression scheme(QStringLiteral("\\A([A-Za-z][A-Za-z0-9+.\\-]*):"));
    const QRegularExpressionMatch match = scheme.match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

// A missing key and an explicit null both give nullopt, but a value of the wrong type still
// throws.
template <typename T>
std::optional<T> optionalField(const nlohmann::json& j, const char* key)
{
    const auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return std::nullopt;
    return it->get<T>();
}

} // namespace

Clip::Kind Clip::kind() const
{
    if (content == Content::image)
        return Kind::image;
    if (content == Content::files)
        return Kind::files;
    // Six hex digits count as a colour even without the hash, so "123456" is a colour while "#fff"
    // is text. The \z anchor also rejects a trailing newline.
    static const QRegularExpression color(QStringLiteral("\\A#?[0-9A-Fa-f]{6}\\z"));
    if (color.match(text).hasMatch())
        return Kind::color;
    // Whitespace anywhere, even at the end, rules out a link.
    for (const QChar c : text) {
        if (c.isSpace())
            return Kind::text;
    }
    // "HTTPS:" in capitals fails this comparison and stays text.
    const QString scheme = writtenScheme(text);
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return Kind::text;
    return QUrl(text, QUrl::StrictMode).isValid() ? Kind::link : Kind::text;
}

QList<QUrl> Clip::fileUrls() const
{
    // Entries without paths give an empty list.
    QList<QUrl> urls;
    for (const QString& path : paths.value_or(QStringList()))
        urls.append(QUrl::fromLocalFile(path));
    return urls;
}

bool Clip::matches(const QString& query) const
{
    return query.isEmpty() || text.contains(query, Qt::CaseInsensitive) ||
           (name && name->contains(query, Qt::CaseInsensitive));
}

QString Clip::rawValue(Content content)
{
    switch (content) {
    case Content::image: return QStringLiteral("image");
    case Content::files: return QStringLiteral("files");
    case Content::text: break;
    }
    return QStringLiteral("text");
}

std::optional<Clip::Content> Clip::contentFromRaw(const QString& raw)
{
    // Searching through rawValue() keeps the stored words in one place; the match is
    // case-sensitive.
    for (Content content : {Content::text, Content::image, Content::files}) {
        if (rawValue(content) == raw)
            return content;
    }
    return std::nullopt;
}

void to_json(nlohmann::json& j, const Clip& clip)
{
    j = nlohmann::json{
        {"id", JsonQt::uuid(clip.id)},
        {"content", Clip::rawValue(clip.content)},
        {"text", clip.text},
        {"date", JsonQt::date(clip.date)},
        {"saved", clip.saved},
    };
    // Unset optionals leave their key out, whereas a set but empty path list is written as an
    // empty array.
    if (clip.imageFile)
        j["imageFile"] = *clip.imageFile;
    if (clip.paths) {
        nlohmann::json paths = nlohmann::json::array();
        for (const QString& path : *clip.paths)
            paths.push_back(path);
        j["paths"] = std::move(paths);
    }
    if (clip.digest)
        j["digest"] = *clip.digest;
    if (clip.name)
        j["name"] = *clip.name;
}

void from_json(const nlohmann::json& j, Clip& clip)
{
    // Fields are assigned as they are read, so an exception leaves the clip partly filled.
    clip.id = JsonQt::uuid(j.at("id"));
    const std::optional<Clip::Content> content = Clip::contentFromRaw(j.at("content").get<QString>());
    // An unknown word raises the library's own type error, so callers can catch it along with its
    // other JSON exceptions.
    if (!content)
        throw nlohmann::json::type_error::create(302, "unknown clip content", &j);
    clip.content = *content;
    clip.text = j.at("text").get<QString>();
    clip.date = JsonQt::date(j.at("date"));
    clip.saved = j.at("saved").get<bool>();
    clip.imageFile = optionalField<QString>(j, "imageFile");
    if (const auto paths = optionalField<std::vector<QString>>(j, "paths"))
        clip.paths = QStringList(paths->begin(), paths->end());
    else
        clip.paths = std::nullopt;
    clip.digest = optionalField<QString>(j, "digest");
    clip.name = optionalField<QString>(j, "name");
}
