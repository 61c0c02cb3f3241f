#pragma once

#include "app/AppPlatform.h"
#include "notch/NotchModel.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class BackgroundQueue;
class ClaudeStore;
class ClipboardPrivacy;
class ClipboardStore;
class ColorStore;
class DownloadWatcher;
class FocusTimer;
class ImageInsight;
class KeepAwake;
class NotchWindowController;
class NoteStore;
class NowPlaying;
class Prefs;
class QAction;
class QMenu;
class QSystemTrayIcon;
class ScreenshotService;
class SettingsWindow;
class ShelfStore;
class TabPrefs;
class TaskStore;
class Updater;

// The owner of everything long-lived. Constructing it creates every store, in a fixed order;
// finishLaunching() builds the notch on them, wires stores and notch together, shows the
// panel, registers the global shortcuts and installs the tray item; willTerminate() releases
// the keep-awake assertion. Nothing is torn down before the process ends.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    explicit AppDelegate(AppPlatform platform = AppPlatform::system(), QObject* parent = nullptr);
    ~AppDelegate() override;

    void finishLaunching();
    void willTerminate();

    // Created on first read.
    ClipboardStore& clipboard();
    SettingsWindow& settings();
    bool hasClipboard() const { return m_clipboard != nullptr; }
    bool hasSettings() const { return m_settings != nullptr; }

    ShelfStore& shelf() const { return *m_shelf; }
    ClipboardPrivacy& privacy() const { return *m_privacy; }
    TaskStore& tasks() const { return *m_tasks; }
    FocusTimer& focus() const { return *m_focus; }
    NowPlaying& music() const { return *m_music; }
    ClaudeStore& claude() const { return *m_claude; }
    ColorStore& colors() const { return *m_colors; }
    KeepAwake& awake() const { return *m_awake; }
    DownloadWatcher& downloads() const { return *m_downloads; }
    NoteStore& note() const { return *m_note; }
    TabPrefs& prefs() const { return *m_prefs; }
    Prefs& appPrefs() const { return *m_appPrefs; }
    Updater& updater() const { return *m_updater; }
    HotKeys& hotKeys() const { return *m_platform.hotKeys; }
    // Once launching has finished.
    NotchWindowController* notch() const { return m_notch.get(); }
    ScreenshotService* screenshots() const { return m_screenshots.get(); }
    QSystemTrayIcon* statusItem() const { return m_statusItem.get(); }

    void installShortcuts(NotchModel& model, ScreenshotService& screenshots);
    void installStatusItem();
    void captureFromMenu(QAction* item);
    void showSettings();

    // The tray item's menu titles, top to bottom (empty for a separator).
    static QStringList menuTitles();
    // "Keep awake" toasts: what the keep-awake shortcut really did.
    static Toast keepAwakeToast(bool on, bool refused = false);

private:
    void toggleKeepAwake(NotchModel& model);

    AppPlatform m_platform;
    std::unique_ptr<NotchWindowController> m_notch;
    std::unique_ptr<QSystemTrayIcon> m_statusItem;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<ShelfStore> m_shelf;
    // What the shelf's tiles start outlives their tab: conversions and image reading.
    std::unique_ptr<BackgroundQueue> m_shelfWork;
    std::unique_ptr<ImageInsight> m_insight;
    std::unique_ptr<ClipboardPrivacy> m_privacy;
    std::unique_ptr<ClipboardStore> m_clipboard;
    std::unique_ptr<TaskStore> m_tasks;
    std::unique_ptr<FocusTimer> m_focus;
    std::unique_ptr<NowPlaying> m_music;
    std::unique_ptr<ClaudeStore> m_claude;
    std::unique_ptr<ColorStore> m_colors;
    std::unique_ptr<KeepAwake> m_awake;
    std::unique_ptr<DownloadWatcher> m_downloads;
    std::unique_ptr<NoteStore> m_note;
    std::unique_ptr<TabPrefs> m_prefs;
    std::unique_ptr<Prefs> m_appPrefs;
    std::unique_ptr<Updater> m_updater;
    // After the stores it is given, so it goes before them.
    std::unique_ptr<ScreenshotService> m_screenshots;
    std::unique_ptr<SettingsWindow> m_settings;
    // A keep-awake turn-on waiting for the system's answer.
    QMetaObject::Connection m_awakeAnswer;
    QMetaObject::Connection m_awakeRefusal;
};
