#pragma once

class QListView;

// How the agents tab's painted lists look and behave: no frame and no scroll bars (the wheel
// scrolls, by pixels), no selection, keyboard focus or editing of their own, rows of one
// height, drawn over whatever lies behind them.
namespace ListLook {

void apply(QListView& list);

} // namespace ListLook
