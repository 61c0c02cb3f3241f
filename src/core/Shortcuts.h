#pragma once

#include "core/CaptureMode.h"
#include "platform/HotKeys.h"

#include <QList>
#include <QString>

// Kestrum's global shortcuts: each with its stored name and default combination. Super stands
// where a Mac has Command.
namespace Shortcuts {

extern const ShortcutName toggleNotch;
extern const ShortcutName clipboard;
extern const ShortcutName note;
extern const ShortcutName addTask;
extern const ShortcutName focusToggle;
extern const ShortcutName pickColor;
extern const ShortcutName keepAwake;
extern const ShortcutName captureArea;
extern const ShortcutName captureWindow;
extern const ShortcutName captureScreen;
// "openTab1" .. "openTab9" on Ctrl+Alt+1 .. Ctrl+Alt+9: the n-th visible tab.
const QList<ShortcutName>& tabs();
// A capture's default combination as menus show it ("Alt+Super+4"); menu titles keep it also
// after the user has recorded another.
QString captureHint(CaptureMode mode);

} // namespace Shortcuts

// One row of the settings window's shortcut list.
struct ShortcutRow
{
    QString id;
    QString title;
    ShortcutName name;

    // The ten named shortcuts in the list's order; the tab shortcuts have no row.
    static QList<ShortcutRow> all();
};
