/*
 * Maps each tab to its fixed facts: the raw value it is stored under, its title, its icon's symbol
 * and whether it can go live or raise alerts. A new tab has to be added to all(), rawValue() and
 * face() together, since the lookups and lists build on them. TabPrefs saves the raw values, so
 * renaming one would make earlier choices for that tab unreadable.
 */
#include "notch/NotchTab.h"

#include "core/RawValues.h"

namespace NotchTabs {

const QList<NotchTab>& all()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const QList<NotchTab> tabs{NotchTab::home,   NotchTab::shelf, NotchTab::clipboard,
                                      NotchTab::tasks,  NotchTab::focus, NotchTab::claude,
                                      NotchTab::color,  NotchTab::qr,    NotchTab::note};
    return tabs;
}

QString rawValue(NotchTab tab)
{
    switch (tab) {
    case NotchTab::home: return QStringLiteral("home");
    case NotchTab::shelf: return QStringLiteral("shelf");
    case NotchTab::clipboard: return QStringLiteral("clipboard");
    case NotchTab::tasks: return QStringLiteral("tasks");
    case NotchTab::focus: return QStringLiteral("focus");
    case NotchTab::claude: return QStringLiteral("claude");
    case NotchTab::color: return QStringLiteral("color");
    case NotchTab::qr: return QStringLiteral("qr");
    case NotchTab::note: return QStringLiteral("note");
    }
    // Reached only by a value outside the enum.
    return {};
}

std::optional<NotchTab> fromRaw(const QString& raw)
{
    // Searches all() by raw value, so a tab left out of that list could be saved but not read
    // back.
    return caseWithRawValue(all(), rawValue, raw);
}

bool hasLive(NotchTab tab)
{
    return tab == NotchTab::home || tab == NotchTab::claude || tab == NotchTab::focus;
}

bool hasAlerts(NotchTab tab)
{
    return tab == NotchTab::claude || tab == NotchTab::shelf || tab == NotchTab::focus;
}

namespace {

// Points at string literals, which live for the whole run, so copies need no ownership.
struct Face
{
    const char* symbol;
    const char* title;
};

Face face(NotchTab tab)
{
    switch (tab) {
    case NotchTab::home: return {"house", "Home"};
    case NotchTab::shelf: return {"tray", "Shelf"};
    case NotchTab::clipboard: return {"doc.on.clipboard", "Clipboard"};
    case NotchTab::tasks: return {"checkmark.square", "Tasks"};
    case NotchTab::focus: return {"timer", "Focus"};
    case NotchTab::claude: return {"terminal", "Agents"};
    case NotchTab::color: return {"eyedropper", "Color"};
    case NotchTab::qr: return {"qrcode", "QR code"};
    case NotchTab::note: return {"note.text", "Note"};
    }
    return {"", ""};
}

} // namespace

QString title(NotchTab tab)
{
    // Enough for the plain ASCII titles above; UTF-8 text beyond ASCII would come out garbled.
    return QString::fromLatin1(face(tab).title);
}

QString symbol(NotchTab tab)
{
    return QString::fromLatin1(face(tab).symbol);
}

} // namespace NotchTabs
