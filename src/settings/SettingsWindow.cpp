/*
 * Builds a parentless top-level window once, sizes it to the primary screen, centres it there, and
 * on later calls only shows and raises the same one.
 */
#include "settings/SettingsWindow.h"

#include "settings/SettingsView.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 460;
constexpr int kMinHeight = 360;
constexpr int kMaxHeight = 2000;
constexpr int kPreferredHeight = 640;
} // namespace

// SettingsParts holds references, so the stored copy still works on the caller's objects, which
// must outlive this one.
SettingsWindow::SettingsWindow(SettingsParts parts) : m_parts(std::move(parts)) {}

SettingsWindow::~SettingsWindow()
{
    // No parent widget would delete the window. The view goes with it as its child, and a null
    // pointer is harmless here.
    delete m_window.data();
}

int SettingsWindow::contentHeight(std::optional<int> visible)
{
    if (!visible)
        return kPreferredHeight;
    // A visible height of 1040 gives 640, and 600 gives 540. At 400 the result is 340, which the
    // minimum size set in show() raises to 360.
    return std::min(*visible - 60, kPreferredHeight);
}

void SettingsWindow::show()
{
    if (!m_window) {
        // Titled, closable, resizable in height only; no minimise or maximise button.
        auto* window = new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                Qt::WindowCloseButtonHint);
        window->setWindowTitle(QStringLiteral("Kestrum Settings"));
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        m_view = new SettingsView(m_parts, window);
        layout->addWidget(m_view);
        const QScreen* screen = QGuiApplication::primaryScreen();
        const int height =
            contentHeight(screen ? std::optional(screen->availableGeometry().height()) : std::nullopt);
        window->resize(kWidth, height);
        window->setMinimumSize(kWidth, kMinHeight);
        // Equal minimum and maximum widths leave only the height adjustable.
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
