#pragma once

#include <QList>
#include <QString>

#include <optional>

// The tabs of the open notch, in the fixed order of the tab bar and the number shortcuts.
enum class NotchTab
{
    home,
    shelf,
    clipboard,
    tasks,
    focus,
    claude, // the agents tab
    color,
    qr,
    note,
};

namespace NotchTabs {

const QList<NotchTab>& all();
QString rawValue(NotchTab tab);
// Exactly the nine raw values, case-sensitive.
std::optional<NotchTab> fromRaw(const QString& raw);
// Tabs that can drive the closed notch's live activity.
bool hasLive(NotchTab tab);
// Tabs that can raise toasts and alert sounds.
bool hasAlerts(NotchTab tab);
// The tab's name, as its tab-bar button's tooltip and in the settings window ("Agents" for claude).
QString title(NotchTab tab);
// The symbol name of the tab's icon ("house", "tray"...), drawn with the shared icons.
QString symbol(NotchTab tab);

} // namespace NotchTabs
