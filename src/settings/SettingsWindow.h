#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class ClipboardPrivacy;
class TabPrefs;
class Updater;

// The settings window's owner: keeps what the window's sections work on and builds the
// window on the first show(), the same one for good after that (closing only hides it).
// The sections themselves come with the settings subsystem; until then the window is the
// frame they go into.
class SettingsWindow
{
public:
    // The agents' session store joins the arguments when it exists.
    SettingsWindow(TabPrefs& prefs, ClipboardPrivacy& privacy, Updater& updater);
    ~SettingsWindow();

    // Builds the window on first use, then brings it to the front with the keyboard.
    void show();
    QWidget* window() const { return m_window.data(); }

    // The window's content height on a screen whose visible height is `visible` (none: no screen).
    static int contentHeight(std::optional<int> visible);

private:
    TabPrefs& m_prefs;
    ClipboardPrivacy& m_privacy;
    Updater& m_updater;
    QPointer<QWidget> m_window;
};
