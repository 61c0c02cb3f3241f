#pragma once

#include <QSet>
#include <QUuid>

#include <optional>

// What the clipboard tab marks on its rows: the keyboard selection, the copy confirmations,
// pick mode and the row being named. Owned by the tab, read by the list's delegate.
struct ClipListState
{
    std::optional<qsizetype> selected; // a position in the visible list, not a clip
    std::optional<QUuid> flashed;      // copied from the keyboard a moment ago
    QSet<QUuid> copied;                // clicked to copy a moment ago
    bool picking = false;
    QSet<QUuid> picked;
    std::optional<QUuid> naming;
};
