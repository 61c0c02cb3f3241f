#include "settings/SettingsWindow.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
constexpr int kWidth = 460;
constexpr int kMinHeight = 360;
constexpr int kMaxHeight = 2000;
constexpr int kPreferredHeight = 640;
} // namespace

SettingsWindow::SettingsWindow(TabPrefs& prefs, ClipboardPrivacy& privacy, Updater& updater)
    : m_prefs(prefs), m_privacy(privacy), m_updater(updater)
{}

SettingsWindow::~SettingsWindow()
{
    delete m_window.data();
}

int SettingsWindow::contentHeight(std::optional<int> visible)
{
    if (!visible)
        return kPreferredHeight;
    return std::min(*visible - 60, kPreferredHeight);
}

void SettingsWindow::show()
{
    if (!m_window) {
        auto* window = new QWidget(nullptr, Qt::Window);
        window->setWindowTitle(QStringLiteral("Kestrum Settings"));
        const QScreen* screen = QGuiApplication::primaryScreen();
        const int height =
            contentHeight(screen ? std::optional(screen->availableGeometry().height()) : std::nullopt);
        window->resize(kWidth, height);
        window->setMinimumSize(kWidth, kMinHeight);
        window->setMaximumSize(kWidth, kMaxHeight);
        if (screen) {
            QRect frame = window->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            window->move(frame.topLeft());
        }
        m_window = window;
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
