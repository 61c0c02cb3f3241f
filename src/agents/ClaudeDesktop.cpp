/*
 * Finds the record that names a session by walking two folder levels below the sessions folder,
 * then turns that record's file name into a link. link() searches the raw bytes at the start of
 * each file instead of parsing JSON, and the first match ends the walk; open() hands the result to
 * the desktop. Nothing is kept between calls, so each one reads the disk again.
 */
#include "agents/ClaudeDesktop.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

constexpr qint64 kWindow = 512; // the id stands near the top of a record

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Unsorted);
}

// The record's name goes into the link as one query value: everything outside the unreserved
// characters is escaped, so a name cannot add query items or end the link early.
std::optional<QUrl> continueLink(const QString& recordName)
{
    const QByteArray value = QUrl::toPercentEncoding(recordName);
    const QUrl url = QUrl::fromEncoded("claude://code/continue?session=" + value, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace

namespace ClaudeDesktop {

QString sessionsFolder()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        return QString();
    return config + QStringLiteral("/Claude/claude-code-sessions");
}

std::optional<QUrl> link(const QString& sessionId)
{
    // The id goes between quotes in the pattern below, so a quote inside it could make the match
    // run into another field.
    if (sessionId.isEmpty() || sessionId.contains(QLatin1Char('"')))
        return std::nullopt;
    const QString root = sessionsFolder();
    if (root.isEmpty())
        return std::nullopt;
    // Matches compact JSON only, without a space after the colon. The closing quote keeps "ab1"
    // from matching a record of "ab12".
    const QByteArray match = "\"cliSessionId\":\"" + sessionId.toUtf8() + '"';
    for (const QString& a : entries(root)) {
        const QString first = root + QLatin1Char('/') + a;
        for (const QString& b : entries(first)) {
            const QString second = first + QLatin1Char('/') + b;
            for (const QString& name : entries(second)) {
                const QFileInfo info(name);
                if (info.suffix() != QLatin1String("json") || !name.startsWith(QLatin1String("local_")))
                    continue;
                QFile record(second + QLatin1Char('/') + name);
                if (!record.open(QIODevice::ReadOnly))
                    continue;
                const QByteArray head = record.read(kWindow);
                // Only the last suffix is cut: "local_a.b.json" gives "local_a.b".
                if (head.contains(match))
                    return continueLink(info.completeBaseName());
            }
        }
    }
    return std::nullopt;
}

bool open(const QString& sessionId)
{
    const std::optional<QUrl> url = link(sessionId);
    return url && QDesktopServices::openUrl(*url);
}

} // namespace ClaudeDesktop
