#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

// What a transcript says at the end of a turn.
struct TranscriptEnding
{
    enum class Kind
    {
        question, // the agent ended its turn asking the user this, as written
        reply,    // the agent's last reply, reduced to one clean line
    };

    Kind kind = Kind::reply;
    QString text;

    bool operator==(const TranscriptEnding&) const = default;
};

// Reading the end of an agent's transcript, a file of JSON lines with the newest last. Safe on
// any thread; keeps no state.
namespace Transcripts {

// Only this much of the end of a transcript is read, whatever its size.
constexpr qint64 tailBytes = 400000;

using Reader = std::function<std::optional<TranscriptEnding>(const QString& path)>;

// Calls `visit` with the JSON objects among the tail's lines, newest first, until it answers
// false. Lines are decoded one at a time, so a walk that stops early decodes no older line. A
// path that is not a regular file of the current user gives nothing.
void lastEntries(const QString& path, const std::function<bool(const nlohmann::json& entry)>& visit);

// The first non-empty line without markdown decoration, at most 160 characters.
QString firstLine(const QString& text);

// Claude Code's transcripts, also Codex's and Cursor's.
std::optional<TranscriptEnding> lastWords(const QString& path);
// Antigravity's.
std::optional<TranscriptEnding> antigravityLastWords(const QString& path);

} // namespace Transcripts
