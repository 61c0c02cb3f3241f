/*
 * Stacks the sections in one column inside a vertical scroll area and hands each the members of
 * SettingsParts it works on. The view keeps no copy of the settings: state() asks the sections
 * anew at each call, and reread() passes the request on to the permissions and general sections.
 */
#include "settings/SettingsView.h"

#include "settings/AgentsSection.h"
#include "settings/FormSection.h"
#include "settings/GeneralSection.h"
#include "settings/PermissionsSection.h"
#include "settings/PrivacySection.h"
#include "settings/ShortcutsSection.h"
#include "settings/TabsTable.h"
#include "settings/UpdatesSection.h"

#include <QGuiApplication>
#include <QVBoxLayout>

SettingsView::SettingsView(const SettingsParts& parts, QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The form follows the viewport's width. With the horizontal bar off, a row whose minimum
    // width exceeds it would be cut off with no way to scroll there.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* form = new QWidget;
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(22);

    m_general = new GeneralSection(parts.loginItem, parts.prefs, parts.playCopySound, form);
    layout->addWidget(m_general);

    m_tabsSection = new FormSection(QStringLiteral("Tabs"), form);
    m_tabs = new TabsTable(parts.tabs);
    m_tabsSection->addRow(m_tabs);
    m_tabsSection->setFooter(TabsTable::note());
    layout->addWidget(m_tabsSection);

    m_privacy = new PrivacySection(parts.privacy, form);
    layout->addWidget(m_privacy);
    m_shortcuts = new ShortcutsSection(parts.hotKeys, form);
    layout->addWidget(m_shortcuts);
    m_agents = new AgentsSection(parts.claude, form);
    layout->addWidget(m_agents);
    m_permissions = new PermissionsSection(parts.screenCapture, form);
    layout->addWidget(m_permissions);
    // Only an unset optional falls back to the build's value: a website set to an empty string is
    // passed on empty.
    m_updates = new UpdatesSection(parts.updater, parts.website.value_or(UpdatesSection::buildWebsite()),
                                   parts.supportMail.value_or(UpdatesSection::buildSupportMail()),
                                   parts.openUrl, form);
    layout->addWidget(m_updates);
    // Takes up the spare height when the window is taller than the form, so the sections stay
    // together at the top.
    layout->addStretch(1);
    setWidget(form);

    // Passing this as the context ends the connection with the view, which the application object
    // outlives.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            reread();
    });
}

SettingsView::State SettingsView::state() const
{
    State state;
    state.launchAtLogin = m_general->launchAtLogin();
    state.loginError = m_general->loginError();
    state.downloads = m_general->downloads();
    state.drawnNotch = m_general->drawnNotch();
    state.sound = m_general->sound();
    state.screenOK = m_permissions->screenOK();
    state.autoUpdate = m_updates->autoUpdate();
    return state;
}

void SettingsView::reread()
{
    m_permissions->reread();
    m_general->reread();
}
