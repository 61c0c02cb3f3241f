#pragma once

#include "core/CopySound.h"
#include "settings/SettingsParts.h"

#include <QScrollArea>

#include <optional>

class AgentsSection;
class FormSection;
class GeneralSection;
class PermissionsSection;
class PrivacySection;
class ShortcutsSection;
class TabsTable;
class UpdatesSection;

// The settings form: its seven sections in their order, in a scroll area. Built at the
// window's first showing, which is when its state is first read. Each time Kestrum becomes
// the active application again, the screen access and the login item are read again.
class SettingsView : public QScrollArea
{
    Q_OBJECT

public:
    // What the form shows that is not read from a store on every change.
    struct State
    {
        bool launchAtLogin = false;
        std::optional<QString> loginError;
        bool downloads = false;
        bool drawnNotch = true;
        CopySound sound = CopySound::grab;
        bool screenOK = false;
        bool autoUpdate = false;
    };

    explicit SettingsView(const SettingsParts& parts, QWidget* parent = nullptr);

    State state() const;
    // What the view does when Kestrum becomes active.
    void reread();

    GeneralSection& general() const { return *m_general; }
    TabsTable& tabs() const { return *m_tabs; }
    FormSection& tabsSection() const { return *m_tabsSection; }
    PrivacySection& privacy() const { return *m_privacy; }
    ShortcutsSection& shortcuts() const { return *m_shortcuts; }
    AgentsSection& agents() const { return *m_agents; }
    PermissionsSection& permissions() const { return *m_permissions; }
    UpdatesSection& updates() const { return *m_updates; }

private:
    GeneralSection* m_general;
    TabsTable* m_tabs;
    FormSection* m_tabsSection;
    PrivacySection* m_privacy;
    ShortcutsSection* m_shortcuts;
    AgentsSection* m_agents;
    PermissionsSection* m_permissions;
    UpdatesSection* m_updates;
};
