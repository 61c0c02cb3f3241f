/*
 * Derives a session's display name from its folder and decides whether its request fits on one
 * short line.
 */
#include "agents/ClaudeSession.h"

#include <QStringList>

QString ClaudeSession::name() const
{
    const QStringList pieces = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // "/home/me/app/" gives "app"; "/" has no pieces and is returned as it is.
    if (pieces.isEmpty())
        return folder.isEmpty() ? QStringLiteral("No folder") : folder;
    return pieces.last();
}

bool ClaudeSession::fitsInAlert() const
{
    static const QString breaks = QStringLiteral("\n\r\v\f\u0085\u2028\u2029");
    for (const QChar c : fullRequest) {
        if (breaks.contains(c))
            return false;
    }
    // Counts code points, so an emoji stored as two QChars counts once.
    return fullRequest.toUcs4().size() <= 48;
}
