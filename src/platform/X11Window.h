#pragma once

#include <QRegion>

#include <cstdint>

class QWindow;

// What a desktop-wide overlay window needs from X11 beyond Qt's window flags. Each call does
// nothing where there is no X connection.
namespace X11Window {

// A panel: a dock that stays above, on every desktop, out of the taskbar and the pager.
// Call once the native window exists; again after it is shown, for the window manager.
void markAsPanel(QWindow* window);
// Whether a compositing manager runs, so that translucent windows really are translucent.
bool compositorRunning();
// The part of the window that takes pointer input (window coordinates, logical pixels);
// an empty region lets every click through to the windows below.
void setInputRegion(QWindow* window, const QRegion& region);
// Gives input back to the whole window.
void clearInputRegion(QWindow* window);
// Cuts the window to `region` (window coordinates, logical pixels): nothing outside it is
// drawn or takes input. An empty region hides every pixel.
void setShape(QWindow* window, const QRegion& region);
// Shows the whole window again.
void clearShape(QWindow* window);
// The window that has the keyboard now; 0 when none or no connection.
uint32_t focusedWindow();
// Hands the keyboard to `window` (an X window id); 0 hands it back to the pointer's window.
void focus(uint32_t window);

} // namespace X11Window
