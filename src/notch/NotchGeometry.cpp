/*
 * Works out how large the notch is and which screen it belongs on. Each QScreen is first reduced
 * to a ScreenInfo, so the size and the choice depend on plain values alone.
 */
#include "notch/NotchGeometry.h"

#include <QGuiApplication>
#include <QWindow>

#include <algorithm>

namespace {
constexpr double kDrawnWidth = 190;
constexpr double kMinimumHeight = 24;
} // namespace

ScreenInfo ScreenInfo::of(const QScreen* screen)
{
    ScreenInfo info;
    // No screen gives the default description, with an empty frame and no insets.
    if (!screen)
        return info;
    info.frame = screen->geometry();
    // A desktop panel along the top edge plays the part of the menu bar.
    info.menuBarThickness = std::max(0, screen->availableGeometry().top() - screen->geometry().top());
    return info;
}

NotchGeometry::NotchGeometry(QScreen* screen) : m_info(ScreenInfo::of(screen)), m_screen(screen) {}

NotchGeometry::NotchGeometry(const ScreenInfo& info, QScreen* screen) : m_info(info), m_screen(screen) {}

QSizeF NotchGeometry::notchSize() const
{
    if (m_info.topInset > 0 && m_info.auxiliaryTopLeft && m_info.auxiliaryTopRight) {
        // The housing is what the two side areas leave free: a 1500 wide frame with areas of 650
        // each gives 200.
        const double width =
            m_info.frame.width() - m_info.auxiliaryTopLeft->width() - m_info.auxiliaryTopRight->width();
        return {width, m_info.topInset};
    }
    // With no panel this is 190 by 24; a 32 high panel makes it 190 by 32.
    return {kDrawnWidth, std::max(kMinimumHeight, m_info.menuBarThickness)};
}

int NotchGeometry::preferredIndex(const QList<ScreenInfo>& screens, int main)
{
    for (int i = 0; i < screens.size(); ++i) {
        if (screens[i].topInset > 0)
            return i;
    }
    if (main >= 0 && main < screens.size())
        return main;
    // Reached when main is out of range, including -1; an empty list gives -1.
    return screens.isEmpty() ? -1 : 0;
}

QScreen* NotchGeometry::preferredScreen()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QList<ScreenInfo> infos;
    for (const QScreen* screen : screens)
        infos.append(ScreenInfo::of(screen));
    // The main screen is the one holding the focused window, else the primary one.
    QScreen* main = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow()->screen()
                                                   : QGuiApplication::primaryScreen();
    // The descriptions keep the order of the screens, so the index fits both lists. A main screen
    // not in the list gives -1, which preferredIndex accepts.
    const int index = preferredIndex(infos, int(screens.indexOf(main)));
    return index >= 0 ? screens[index] : nullptr;
}
