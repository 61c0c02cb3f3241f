#include "notch/NotchTab.h"

#include "core/RawValues.h"

namespace NotchTabs {

const QList<NotchTab>& all()
{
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
    return {};
}

std::optional<NotchTab> fromRaw(const QString& raw)
{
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

} // namespace NotchTabs
