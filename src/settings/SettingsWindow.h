#pragma once

#include "settings/SettingsParts.h"
#include "settings/SettingsView.h"

#include <QPointer>
#include <QWidget>

#include <optional>

// The settings window's owner: keeps what the form works on and builds the window on the first
// show(), the same one for good after that (closing only hides it, and the form keeps its state).
class SettingsWindow
{
public:
    explicit SettingsWindow(SettingsParts parts);
    ~SettingsWindow();

    // Builds the window on first use, then brings it to the front with the keyboard.
    void show();
    QWidget* window() const { return m_window.data(); }
    // None before the first show().
    SettingsView* view() const { return m_view.data(); }

    // The window's content height on a screen whose visible height is `visible` (none: no screen).
    static int contentHeight(std::optional<int> visible);

private:
    SettingsParts m_parts;
    QPointer<QWidget> m_window;
    QPointer<SettingsView> m_view;
};
