#pragma once

class QMimeData;
class ShelfStore;

// Takes what was dropped on the open notch onto the shelf: every local file (or folder) it
// names is added by a call of its own, on a later turn of the event loop, after the drop has
// been answered. Answers whether the drop carried any such file; anything else (text, web
// addresses, files on other hosts) is left out.
bool acceptDrop(const QMimeData& data, ShelfStore& store);
// Whether a drag offers at least one such file.
bool carriesFiles(const QMimeData& data);
