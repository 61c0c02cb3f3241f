#pragma once

#include "ClaudeStoreHarness.h"
#include "FakeHotKeys.h"
#include "FakeLoginItem.h"
#include "FakeScreenCapture.h"
#include "FakeWorkspace.h"
#include "clipboard/ClipboardPrivacy.h"
#include "core/Prefs.h"
#include "notch/TabPrefs.h"
#include "platform/Updater.h"
#include "settings/SettingsWindow.h"

#include <QList>
#include <QUrl>

#include <memory>

// Everything the settings window works on, with fakes where the desktop would answer: the
// login item, the screen access, the hot keys; the agent store is a real one on a free port.
// The copy sound's previews and the links opened are counted instead of played and opened.
class SettingsHarness
{
public:
    ClaudeStoreHarness agents;
    FakeWorkspace workspace;
    TabPrefs tabs;
    std::unique_ptr<ClipboardPrivacy> privacy;
    Updater updater;
    Prefs prefs;
    FakeHotKeys hotKeys;
    FakeScreenCapture capture;
    FakeLoginItem login;
    int copySounds = 0;
    QList<QUrl> opened;
    std::unique_ptr<SettingsWindow> settings;

    // `feed`: the updater's address (none: a build without one).
    explicit SettingsHarness(QUrl feed = QUrl(), QString website = QString(), QString mail = QString())
        : updater(feed, QStringLiteral("1.0.0"))
    {
        privacy = std::make_unique<ClipboardPrivacy>(workspace);
        settings = std::make_unique<SettingsWindow>(SettingsParts{.claude = *agents.store,
                                                                  .tabs = tabs,
                                                                  .privacy = *privacy,
                                                                  .updater = updater,
                                                                  .prefs = prefs,
                                                                  .hotKeys = hotKeys,
                                                                  .screenCapture = capture,
                                                                  .loginItem = login,
                                                                  .playCopySound = [this] { ++copySounds; },
                                                                  .openUrl =
                                                                      [this](const QUrl& url) {
                                                                          opened.append(url);
                                                                          return true;
                                                                      },
                                                                  .website = website,
                                                                  .supportMail = mail});
    }

    SettingsView& view()
    {
        if (!settings->view())
            settings->show();
        return *settings->view();
    }
};
