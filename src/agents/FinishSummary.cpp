/*
 * Turns the end of an agent's turn into words in two steps: read finds the ending, and make
 * phrases it without touching files.
 */
#include "agents/FinishSummary.h"

std::optional<TranscriptEnding> FinishSummary::read(const std::optional<QString>& transcript,
                                                    const Transcripts::Reader& reader,
                                                    const std::optional<QString>& fallback)
{
    // Calling an empty reader would throw. A reader that finds no ending leads on to the fallback.
    if (transcript && reader) {
        if (auto ending = reader(*transcript))
            return ending;
    }
    if (fallback)
        return TranscriptEnding{TranscriptEnding::Kind::reply, Transcripts::firstLine(*fallback)};
    // No ending at all, unlike an empty one, lets make turn to the session's last reply.
    return std::nullopt;
}

FinishSummary FinishSummary::make(const std::optional<TranscriptEnding>& ending,
                                  const std::optional<QString>& lastReply, const QString& agent,
                                  const QString& name)
{
    const QString dot = QStringLiteral(" \u00B7 ");
    if (ending && ending->kind == TranscriptEnding::Kind::question)
        return {QStringLiteral("Asks: ") + ending->text, agent + QStringLiteral(" asks") + dot + name,
                ending->text, true};
    QString said;
    if (ending)
        said = ending->text; // an empty reply says nothing, and the session's reply is not asked
    else if (lastReply)
        said = Transcripts::firstLine(*lastReply);
    // The reply "Fixed it" from Codex in the session "site" gives that text as feed line and
    // detail, under the title "Codex finished · site".
    if (!said.isEmpty())
        return {said, agent + QStringLiteral(" finished") + dot + name, said, true};
    return {QStringLiteral("Finished"), agent + dot + name, QStringLiteral("Finished"), false};
}
