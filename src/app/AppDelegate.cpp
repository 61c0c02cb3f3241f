/*
 * Builds the application's stores, joins them to the notch and carries out what the shortcuts and
 * the tray menu ask for. The constructor makes the stores; finishLaunching() then creates the
 * notch and the screenshot service, connects their callbacks and, last, installs the shortcuts and
 * the tray item, which need both. The clipboard store and the settings window are made on first
 * use. Toasts from the stores go through the notch's model, and the tab preferences decide about
 * sounds, alerts and which tabs a shortcut may open.
 */
#include "app/AppDelegate.h"

#include "app/StartupTimes.h"

#include "agents/ClaudeStore.h"
#include "clipboard/ClipboardPrivacy.h"
#include "clipboard/ClipboardStore.h"
#include "core/BackgroundQueue.h"
#include "core/CaptureMode.h"
#include "core/Prefs.h"
#include "core/Shortcuts.h"
#include "focus/FocusTimer.h"
#include "home/ColorStore.h"
#include "home/KeepAwake.h"
#include "home/NowPlaying.h"
#include "notch/TabPrefs.h"
#include "note/NoteStore.h"
#include "platform/Updater.h"
#include "settings/SettingsWindow.h"
#include "shelf/DownloadWatcher.h"
#include "shelf/ImageInsight.h"
#include "shelf/ScreenshotService.h"
#include "shelf/ShelfStore.h"
#include "shell/NotchPanel.h"
#include "shell/NotchWindowController.h"
#include "tasks/TaskStore.h"
#include "ui/FileIcons.h"

#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QtDebug>

namespace {

QString captureTitle(CaptureMode mode)
{
    // Passing both values in one arg() call fills the places in a single pass, so a "%1" inside a
    // label wouldn't be replaced in turn.
    return QStringLiteral("Capture %1  %2")
        .arg(CaptureModes::label(mode).toLower(), Shortcuts::captureHint(mode));
}

} // namespace

AppDelegate::AppDelegate(AppPlatform platform, QObject* parent)
    : QObject(parent), m_platform(std::move(platform))
{
    // The parameter has been moved from by now, so only m_platform may be used from here on. The
    // clock is dereferenced at once and has to exist.
    Clock& clock = *m_platform.clock;
    m_shelf = std::make_unique<ShelfStore>(clock);
    m_shelfWork = std::make_unique<BackgroundQueue>(QStringLiteral("kestrum.shelf"));
    // Reading images needs both the text and the code recogniser. With either missing m_insight
    // stays null, and the notch is handed that null pointer.
    if (m_platform.text && m_platform.codes)
        m_insight = std::make_unique<ImageInsight>(*m_platform.text, *m_platform.codes, clock);
    // Each mark stands after the work it names, so a step added to the start-up belongs before the
    // mark that should account for it.
    StartupTimes::mark("shelf");
    // Comes before the clipboard store, which clipboard() builds later with a reference to it.
    m_privacy = std::make_unique<ClipboardPrivacy>(*m_platform.workspace, clock);
    StartupTimes::mark("clipboard privacy");
    // An unreadable task file gives an empty list and is kept aside as a backup.
    m_tasks = std::make_unique<TaskStore>(QStringLiteral("tasks.json"));
    StartupTimes::mark("tasks");
    m_focus = std::make_unique<FocusTimer>(clock);
    StartupTimes::mark("focus");
    m_music = std::make_unique<NowPlaying>(m_platform.players, ArtworkFetchPolicy{}, clock);
    StartupTimes::mark("now playing");
    // Starts the loopback listener and brings installed hooks up to date.
    ClaudeStore::Options agents;
    agents.port = m_platform.listenerPort;
    m_claude = std::make_unique<ClaudeStore>(*m_platform.workspace, clock, agents);
    StartupTimes::mark("agents");
    m_colors = std::make_unique<ColorStore>(m_platform.colorSampler);
    m_awake = std::make_unique<KeepAwake>(m_platform.power, clock);
    m_downloads = std::make_unique<DownloadWatcher>(QString(), clock); // not watching yet
    m_note = std::make_unique<NoteStore>(clock);
    m_prefs = std::make_unique<TabPrefs>();
    m_appPrefs = std::make_unique<Prefs>();
    StartupTimes::mark("colours, keep-awake, downloads, note, prefs");
    m_updater = std::make_unique<Updater>();
    m_updater->start();
    StartupTimes::mark("updater");
}

AppDelegate::~AppDelegate()
{
    // The views of the notch read the stores: the notch goes first.
    m_statusItem.reset();
    m_menu.reset();
    m_notch.reset();
}

// Creates the store on the first call and returns the same one afterwards. finishLaunching() makes
// that first call when nothing has asked earlier.
ClipboardStore& AppDelegate::clipboard()
{
    if (!m_clipboard)
        m_clipboard = std::make_unique<ClipboardStore>(*m_privacy, *m_platform.pasteboard, *m_platform.clock);
    return *m_clipboard;
}

// The window is built when it is first opened and then kept. It receives references, so the hot
// keys, screen capture and login item of the platform must be present by then.
SettingsWindow& AppDelegate::settings()
{
    if (!m_settings)
        m_settings = std::make_unique<SettingsWindow>(SettingsParts{.claude = *m_claude,
                                                                    .tabs = *m_prefs,
                                                                    .privacy = *m_privacy,
                                                                    .updater = *m_updater,
                                                                    .prefs = *m_appPrefs,
                                                                    .hotKeys = *m_platform.hotKeys,
                                                                    .screenCapture = *m_platform.screenCapture,
                                                                    .loginItem = *m_platform.loginItem});
    return *m_settings;
}

// Runs once the constructor is done, and its order counts: the notch gives the model that the
// callbacks use, the screenshot service must exist before the shortcuts and the menu, and the
// panel is shown only after the callbacks are in place.
void AppDelegate::finishLaunching()
{
    ClipboardStore& history = clipboard();
    StartupTimes::mark("clipboard");
    m_notch = std::make_unique<NotchWindowController>(NotchStores{.shelf = m_shelf.get(),
                                                                  .clipboard = &history,
                                                                  .tasks = m_tasks.get(),
                                                                  .focus = m_focus.get(),
                                                                  .music = m_music.get(),
                                                                  .claude = m_claude.get(),
                                                                  .colors = m_colors.get(),
                                                                  .awake = m_awake.get(),
                                                                  .note = m_note.get(),
                                                                  .prefs = m_prefs.get(),
                                                                  .pasteboard = m_platform.pasteboard.get(),
                                                                  .workspace = m_platform.workspace.get(),
                                                                  .share = m_platform.share.get(),
                                                                  .preview = m_platform.preview.get(),
                                                                  .files = m_platform.files.get(),
                                                                  .insight = m_insight.get(),
                                                                  .shelfWork = m_shelfWork.get()},
                                                      *m_appPrefs, *m_platform.pointer, *m_platform.clock);
    StartupTimes::mark("notch");
    NotchModel& model = m_notch->model();
    // The callbacks below are held by objects that can outlive the notch, which the destructor
    // removes first. A QPointer turns null when its object goes, so a late call finds nothing and
    // does no harm.
    QPointer<AppDelegate> self(this);
    QPointer<NotchModel> notchModel(&model);

    // One screenshot service for the header's capture button, the tray menu and the shortcuts.
    m_screenshots = std::make_unique<ScreenshotService>(*m_shelf, *m_platform.screenCapture, *m_platform.clock);
    QPointer<NotchWindowController> notch(m_notch.get());
    // The service passes in what to do once the notch is closed, and the controller runs it after
    // closing.
    m_screenshots->setCloseNotch([notch](std::function<void()> closed) {
        if (notch)
            notch->closeThen(std::move(closed));
    });
    // Only toasts about the shelf are tied to a tab; the others are shown without one.
    m_screenshots->setOnToast([notchModel](const Toast& toast, bool ofShelf) {
        if (notchModel)
            notchModel->showToast(toast, ofShelf ? std::optional(NotchTab::shelf) : std::nullopt);
    });
    QPointer<ScreenshotService> screenshots(m_screenshots.get());
    model.setCapture([screenshots](CaptureMode mode) {
        if (screenshots)
            screenshots->capture(mode);
    });
    // Goes through settings(), so the window isn't built before someone opens it.
    model.setOpenSettings([self] {
        if (self)
            self->settings().show();
    });
    // The sound depends on the focus tab's alerts and on the platform having a player. The toast
    // is handed to the model either way.
    m_focus->setOnPhaseEnd([self, notchModel](const QString& title, const QString& detail) {
        if (self && self->m_prefs->alerts(NotchTab::focus) && self->m_platform.playSound)
            self->m_platform.playSound(QStringLiteral("Glass"), 0.6);
        if (notchModel)
            notchModel->showToast(Toast(title, detail), NotchTab::focus);
    });
    m_claude->setOnToast([notchModel](const Toast& toast) {
        if (notchModel)
            notchModel->showToast(toast, NotchTab::claude);
    });
    // Once the delegate is gone both answers fall back to "allowed", so no preference is read
    // through a null pointer.
    m_claude->setAlertsOn([self] { return !self || self->m_prefs->alerts(NotchTab::claude); });
    model.setAlertsAllowed([self](NotchTab tab) { return !self || self->m_prefs->alerts(tab); });
    // The file goes onto the shelf before the toast that says it is there.
    m_downloads->setOnFinished([self, notchModel](const QUrl& url) {
        if (self)
            self->m_shelf->add({url}, false);
        if (notchModel)
            notchModel->showToast(Toast(QStringLiteral("Downloaded · On the Shelf"), url.fileName(),
                                        FileIcons::forPath(url.toLocalFile())),
                                  NotchTab::shelf);
    });
    // The signal below reports changes only, so the stored setting has to be applied once here.
    if (Prefs::downloadsToShelf())
        m_downloads->start();
    connect(m_appPrefs.get(), &Prefs::downloadsToShelfChanged, this, [this] {
        if (Prefs::downloadsToShelf())
            m_downloads->start();
        else
            m_downloads->stop();
    });

    StartupTimes::mark("screenshots and callbacks");
    m_notch->panel().show();
    m_notch->panel().raise();
    StartupTimes::mark("panel shown");
    m_notch->startMouseTracking();
    installShortcuts(model, *m_screenshots);
    StartupTimes::mark("pointer and shortcuts");
    installStatusItem();
    StartupTimes::mark("tray");
}

// Has to run while the stores still exist, since it switches keep-awake off through m_awake.
void AppDelegate::willTerminate()
{
    m_awake->turnOff();
    // The release goes out asynchronously; one blocking round trip on the same connection
    // makes sure it has left before the process does.
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus there is no connection to flush, and the wait is skipped.
    if (bus.isConnected()) {
        const QDBusMessage ping = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
        // Messages on one connection leave in order, so the answer to this one shows the earlier
        // release is out. The answer itself isn't looked at, and the limit of 1000 ms keeps a
        // silent bus from holding up the exit.
        bus.call(ping, QDBus::Block, 1000);
    }
}

// Registers one action for each shortcut. They look up preferences and stores when the key is
// released, not now, so a tab hidden later is respected without registering anything again.
void AppDelegate::installShortcuts(NotchModel& model, ScreenshotService& screenshots)
{
    HotKeys& keys = *m_platform.hotKeys;
    QPointer<AppDelegate> self(this);
    NotchModel* notch = &model;
    // Shared by the shortcuts that open a fixed tab. One for a hidden tab does nothing; otherwise
    // the second argument says where typing should land.
    auto openUnlessHidden = [self, notch](NotchTab tab, std::optional<NotchModel::KeyFocus> focus) {
        if (self && !self->m_prefs->hidden().contains(tab))
            notch->openFromKeyboard(tab, focus);
    };

    keys.onKeyUp(Shortcuts::toggleNotch, [notch] { notch->toggleFromKeyboard(); });
    keys.onKeyUp(Shortcuts::clipboard, [openUnlessHidden] {
        openUnlessHidden(NotchTab::clipboard, NotchModel::KeyFocus::clipSearch);
    });
    keys.onKeyUp(Shortcuts::note,
                 [openUnlessHidden] { openUnlessHidden(NotchTab::note, NotchModel::KeyFocus::note); });
    keys.onKeyUp(Shortcuts::addTask,
                 [openUnlessHidden] { openUnlessHidden(NotchTab::tasks, NotchModel::KeyFocus::newTask); });
    // Starts or pauses the timer without opening the notch.
    keys.onKeyUp(Shortcuts::focusToggle, [self] {
        if (!self)
            return;
        if (self->m_focus->running())
            self->m_focus->pause();
        else
            self->m_focus->start();
    });
    keys.onKeyUp(Shortcuts::pickColor, [self, notch] {
        if (!self || self->m_prefs->hidden().contains(NotchTab::color))
            return;
        // The sampler shows a still grab of the screen: it starts once the notch is out of it.
        QPointer<NotchModel> model(notch);
        // Three steps that each finish later: close the notch, pick a colour, open the colour tab
        // again. The pointers are tested anew at each step because the objects may have gone while
        // it waited.
        self->m_notch->closeThen([self, model] {
            if (!self)
                return;
            self->m_colors->pick([model] {
                if (model)
                    model->openFromKeyboard(NotchTab::color, std::nullopt);
            });
        });
    });
    keys.onKeyUp(Shortcuts::keepAwake, [self, notch] {
        if (self)
            self->toggleKeepAwake(*notch);
    });
    QPointer<ScreenshotService> shots(&screenshots);
    // The table keeps references to the shortcut names, so the names themselves must last at least
    // as long as the loop; the actions copy only the mode.
    const std::pair<const ShortcutName&, CaptureMode> captures[] = {
        {Shortcuts::captureArea, CaptureMode::area},
        {Shortcuts::captureWindow, CaptureMode::window},
        {Shortcuts::captureScreen, CaptureMode::screen}};
    for (const auto& [name, mode] : captures) {
        keys.onKeyUp(name, [shots, mode] {
            if (shots)
                shots->capture(mode);
        });
    }
    // n counts from 1, as the tabs do for the user, and the lists from 0, hence the n - 1 here and
    // below.
    for (int n = 1; n <= int(Shortcuts::tabs().size()); ++n) {
        keys.onKeyUp(Shortcuts::tabs().at(n - 1), [self, notch, n] {
            if (!self)
                return;
            // The number means a place among the visible tabs, not a fixed tab. With shelf, tasks
            // and note visible, the second shortcut opens tasks; once the shelf is hidden, it
            // opens note.
            const QList<NotchTab> visible = self->m_prefs->visibleTabs();
            // With three tabs visible, the fourth shortcut and those after it do nothing.
            if (visible.size() < n)
                return;
            const NotchTab tab = visible.at(n - 1);
            // The shelf is the only tab that also takes the keyboard focus when opened by number.
            notch->openFromKeyboard(tab, tab == NotchTab::shelf ? std::optional(NotchModel::KeyFocus::shelf)
                                                                : std::nullopt);
        });
    }
}

// `refused` outranks `on`. The hour in the text has to match the length toggleKeepAwake() asks
// for.
Toast AppDelegate::keepAwakeToast(bool on, bool refused)
{
    if (refused)
        return Toast(QStringLiteral("Keep awake"), QStringLiteral("The system didn't allow it"));
    return Toast(QStringLiteral("Keep awake"), on ? QStringLiteral("On for 1 hour") : QStringLiteral("Off"));
}

// Switching off is reported at once. Switching on waits for one of two signals, and whichever
// comes first shows the toast and ends the wait.
void AppDelegate::toggleKeepAwake(NotchModel& model)
{
    // Drops a wait left over from an earlier press; otherwise one answer could show two toasts.
    disconnect(m_awakeAnswer);
    disconnect(m_awakeRefusal);
    QPointer<NotchModel> notch(&model);
    if (m_awake->isOn()) {
        m_awake->turnOff();
        model.showToast(keepAwakeToast(false), std::nullopt);
        return;
    }
    // The system answers later, and may refuse: the toast says what it answered.
    auto answered = [this, notch](bool on, bool refused) {
        // Both connections end with the first answer, so a later change, such as keep-awake
        // running out, doesn't bring up a toast from here.
        disconnect(m_awakeAnswer);
        disconnect(m_awakeRefusal);
        if (notch)
            notch->showToast(keepAwakeToast(on, refused), std::nullopt);
    };
    // A change that leaves keep-awake off isn't the answer waited for, so the connections stay.
    m_awakeAnswer = connect(m_awake.get(), &KeepAwake::changed, this, [this, answered] {
        if (m_awake->isOn())
            answered(true, false);
    });
    m_awakeRefusal = connect(m_awake.get(), &KeepAwake::refused, this, [answered] { answered(false, true); });
    // Called after both signals are connected, so an answer given during the call itself isn't
    // missed.
    m_awake->turnOn(KeepAwake::Length::hour);
}

// Lists the tray menu's texts from top to bottom, with an empty string for each separator. It is
// put together apart from installStatusItem(), so a change to the menu has to be made in both.
QStringList AppDelegate::menuTitles()
{
    QStringList titles;
    for (CaptureMode mode : CaptureModes::all())
        titles.append(captureTitle(mode));
    titles << QString() << QStringLiteral("Settings…") << QStringLiteral("Check for Updates…") << QString()
           << QStringLiteral("Quit Kestrum");
    return titles;
}

// Must follow the creation of the screenshot service, because the capture items are enabled or
// disabled only once, as they are added.
void AppDelegate::installStatusItem()
{
    m_statusItem = std::make_unique<QSystemTrayIcon>();
    const QIcon image(QStringLiteral(":/MenuBarIcon.svg"));
    if (!image.isNull())
        m_statusItem->setIcon(image);
    m_statusItem->setToolTip(QStringLiteral("Kestrum"));

    // The menu has no parent and setContextMenu() doesn't take ownership, so m_menu keeps it
    // alive.
    m_menu = std::make_unique<QMenu>();
    for (CaptureMode mode : CaptureModes::all()) {
        QAction* item = m_menu->addAction(captureTitle(mode));
        // The item carries its mode as raw text, which captureFromMenu() turns back into a mode.
        item->setData(CaptureModes::rawValue(mode));
        connect(item, &QAction::triggered, this, [this, item] { captureFromMenu(item); });
        // Before launching has finished there is no screenshot service: the item would do nothing.
        item->setEnabled(m_screenshots != nullptr);
    }
    m_menu->addSeparator();
    QAction* settingsItem = m_menu->addAction(QStringLiteral("Settings…"), this, &AppDelegate::showSettings);
    settingsItem->setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_Comma));
    m_menu->addAction(QStringLiteral("Check for Updates…"), m_updater.get(), &Updater::checkForUpdates);
    m_menu->addSeparator();
    QAction* quit = m_menu->addAction(QStringLiteral("Quit Kestrum"), qApp, &QCoreApplication::quit);
    quit->setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_Q));
    m_statusItem->setContextMenu(m_menu.get());
    // This is only logged: Qt adds the icon by itself when a tray appears later, so show() is
    // called in either case.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        qInfo("Kestrum: no system tray yet; the tray item shows once one starts");
    m_statusItem->show();
}

void AppDelegate::captureFromMenu(QAction* item)
{
    // Items without text data, such as the settings or quit item, aren't captures and are ignored.
    if (!item || item->data().typeId() != QMetaType::QString)
        return;
    const auto mode = CaptureModes::fromRaw(item->data().toString());
    // Text that names no mode is ignored, and so is a call made before the service exists.
    if (mode && m_screenshots)
        m_screenshots->capture(*mode);
}

void AppDelegate::showSettings()
{
    settings().show();
}
