#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class ClaudeStore;
class ClipboardPrivacy;
class HotKeys;
class LoginItem;
class Prefs;
class QWidget;
class ScreenCapture;
class TabPrefs;
class Updater;

// What the settings window reads and changes. The application owns all of it.
struct SettingsParts
{
    ClaudeStore& claude;
    TabPrefs& tabs;
    ClipboardPrivacy& privacy;
    Updater& updater;
    Prefs& prefs;
    HotKeys& hotKeys;
    ScreenCapture& screenCapture;
    LoginItem& loginItem;

    // Stand-ins for tests; none: the real thing.
    std::function<void()> playCopySound = {};          // Sounds::grab(), from its start
    std::function<bool(const QUrl&)> openUrl = {};     // the desktop's browser and mail program
    std::optional<QString> website = std::nullopt;     // the build's KESTRUM_WEBSITE
    std::optional<QString> supportMail = std::nullopt; // the build's KESTRUM_SUPPORT_MAIL
};
