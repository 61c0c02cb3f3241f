#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <cstdint>

// A user at the test's X server: the real pointer and keyboard driven through xdotool (XTest),
// and what the screen shows. Each answers whether xdotool did it.
namespace DesktopInput {

// Moves the pointer. The last pixel is a relative move through XTest, as a mouse makes, so the
// raw-motion watch sees it; a bare warp is not seen until the next movement.
bool pointerTo(QPoint point);
bool click(int button = 1);
bool button(bool down, int button = 1);
// Key names as xdotool knows them ("ctrl+alt+space", "Escape", "Down"), pressed in turn.
bool keys(const QStringList& names);
bool type(const QString& text);

// The whole screen, also written to the build's artifacts folder under `name`.
QImage screenshot(const QString& name);
// The top-level windows from the bottom of the stack to its top.
QList<uint32_t> stacking();

} // namespace DesktopInput
