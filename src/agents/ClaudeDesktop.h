#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The conversation of a Claude Code session inside Claude's desktop app. The app keeps one
// small JSON record per session in its data folder (on Linux under the XDG config home,
// "Claude/claude-code-sessions") and opens a conversation through its "claude://" link.
namespace ClaudeDesktop {

// The continue link of the record that names `sessionId`, or none. Reads files, nothing else.
std::optional<QUrl> link(const QString& sessionId);

// Opens that link through the desktop's URL handlers; false when there is no record or
// nothing would open it, so that the caller brings the app forward instead.
bool open(const QString& sessionId);

// Where the records are looked for.
QString sessionsFolder();

} // namespace ClaudeDesktop
