#pragma once

#include "notch/NotchTab.h"

#include <QList>
#include <QObject>
#include <QSet>

// The user's per-tab choices: hidden tabs, tabs without live display, tabs without alerts.
// Each set holds what the user switched off and is saved at once on every change.
class TabPrefs : public QObject
{
    Q_OBJECT

public:
    explicit TabPrefs(QObject* parent = nullptr);

    const QSet<NotchTab>& hidden() const { return m_hidden; }
    const QSet<NotchTab>& noLive() const { return m_noLive; }
    const QSet<NotchTab>& noAlerts() const { return m_noAlerts; }

    // The tabs not hidden, in the tab bar's order.
    QList<NotchTab> visibleTabs() const;
    bool live(NotchTab tab) const;
    bool alerts(NotchTab tab) const;

    // Hiding the last visible tab is refused silently; the set is saved in every case.
    void setShows(NotchTab tab, bool shows);
    void setLive(NotchTab tab, bool on);
    void setAlerts(NotchTab tab, bool on);

Q_SIGNALS:
    void changed();

private:
    static QSet<NotchTab> load(const QString& key);
    static void save(const QSet<NotchTab>& tabs, const QString& key);

    QSet<NotchTab> m_hidden;
    QSet<NotchTab> m_noLive;
    QSet<NotchTab> m_noAlerts;
};
