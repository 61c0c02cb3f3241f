#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

// One line of the agent store's feed.
struct ClaudeEvent
{
    // Picks the line's icon.
    enum class Kind
    {
        prompt, // a prompt the user submitted
        tool,   // a tool call starting; a request allowed from the notch
        ask,    // a permission request or a permission-like notification
        done,   // the finish summary of a turn
        note,   // any other notification; a request denied from the notch
    };

    QUuid id;
    QString session;
    Kind kind = Kind::note;
    QString text; // one line of at most 200 characters
    QDateTime date;

    bool operator==(const ClaudeEvent&) const = default;
};
