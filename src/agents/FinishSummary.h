#pragma once

#include "agents/Transcripts.h"

#include <QString>

#include <optional>

// What the notch says when an agent ends its turn: one feed line and one toast.
struct FinishSummary
{
    QString feed; // the feed line, of kind done
    QString title;
    QString detail;
    bool wide = false;

    bool operator==(const FinishSummary&) const = default;

    // The background half: the transcript's ending, else the first line of the fallback text.
    // Reads files; runs off the main thread.
    static std::optional<TranscriptEnding> read(const std::optional<QString>& transcript,
                                                const Transcripts::Reader& reader,
                                                const std::optional<QString>& fallback);

    // The main-thread half. `lastReply` is that of the session as it is by then, if it is still
    // known; `agent` the agent's short name and `name` the session's.
    static FinishSummary make(const std::optional<TranscriptEnding>& ending,
                              const std::optional<QString>& lastReply, const QString& agent,
                              const QString& name);
};
