/*
 * Keeps three sets of switched-off tabs, loaded from QSettings at construction. Because the sets
 * hold refusals, a missing setting leaves everything on. Each setter edits one set, saves it and
 * emits changed(), even when nothing differed.
 */
#include "notch/TabPrefs.h"

#include "core/StoredValue.h"

#include <QSettings>

#include <algorithm>

namespace {
const QString kHidden = QStringLiteral("tabs.hidden");
const QString kNoLive = QStringLiteral("tabs.noLive");
const QString kNoAlerts = QStringLiteral("tabs.noAlerts");
} // namespace

TabPrefs::TabPrefs(QObject* parent)
    : QObject(parent), m_hidden(load(kHidden)), m_noLive(load(kNoLive)), m_noAlerts(load(kNoAlerts))
{
}

QSet<NotchTab> TabPrefs::load(const QString& key)
{
    QSet<NotchTab> tabs;
    for (const QString& raw : StoredValue::stringList(QSettings(), key)) {
        // Unknown names are skipped, and so vanish from the setting at the next save of this set.
        if (const auto tab = NotchTabs::fromRaw(raw))
            tabs.insert(*tab);
    }
    return tabs;
}

void TabPrefs::save(const QSet<NotchTab>& tabs, const QString& key)
{
    QStringList raws;
    for (NotchTab tab : tabs)
        raws.append(NotchTabs::rawValue(tab));
    // QSet has no stable order; sorting makes equal sets give equal lists.
    std::sort(raws.begin(), raws.end());
    QSettings().setValue(key, raws);
}

QList<NotchTab> TabPrefs::visibleTabs() const
{
    QList<NotchTab> tabs;
    for (NotchTab tab : NotchTabs::all()) {
        if (!m_hidden.contains(tab))
            tabs.append(tab);
    }
    return tabs;
}

bool TabPrefs::live(NotchTab tab) const
{
    // Hiding a tab silences it without touching its own switch, so showing it again restores the
    // earlier choice.
    return NotchTabs::hasLive(tab) && !m_hidden.contains(tab) && !m_noLive.contains(tab);
}

bool TabPrefs::alerts(NotchTab tab) const
{
    return NotchTabs::hasAlerts(tab) && !m_hidden.contains(tab) && !m_noAlerts.contains(tab);
}

void TabPrefs::setShows(NotchTab tab, bool shows)
{
    // With two tabs visible, hiding one passes as 2 > 1; with one left, 1 > 1 fails and the set
    // stays as it was.
    if (shows)
        m_hidden.remove(tab);
    else if (m_hidden.contains(tab) || visibleTabs().size() > 1)
        m_hidden.insert(tab);
    save(m_hidden, kHidden);
    Q_EMIT changed();
}

void TabPrefs::setLive(NotchTab tab, bool on)
{
    if (on)
        m_noLive.remove(tab);
    else
        m_noLive.insert(tab);
    save(m_noLive, kNoLive);
    Q_EMIT changed();
}

void TabPrefs::setAlerts(NotchTab tab, bool on)
{
    if (on)
        m_noAlerts.remove(tab);
    else
        m_noAlerts.insert(tab);
    save(m_noAlerts, kNoAlerts);
    Q_EMIT changed();
}
