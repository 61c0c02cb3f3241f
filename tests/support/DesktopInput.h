#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QProcess;

// A user at the test's X server: the real pointer and keyboard driven through xdotool (XTest),
// and what the screen shows. Each answers whether xdotool did it.
namespace DesktopInput {

// Moves the pointer. The last pixel is a relative move through XTest, as a mouse makes, so the
// raw-motion watch sees it; a bare warp is not seen until the next movement.
bool pointerTo(QPoint point);
bool click(int button = 1);
// The pointer moved to `point` as pointerTo moves it, then a click there.
bool clickAt(QPoint point, int button = 1);
bool button(bool down, int button = 1);
// Key names as xdotool knows them ("ctrl+alt+space", "Escape", "Down"), pressed in turn.
bool keys(const QStringList& names);
bool type(const QString& text);
// A press at `from`, moves through `through` a tenth of a second apart, and a release `hold`
// seconds after the last, all in one xdotool run that goes on by itself: a drag started from this
// process runs a nested event loop, in which this process could not send the rest.
// For a drag into another program's window use DragHand, which lets go once the target answered.
std::unique_ptr<QProcess> gesture(QPoint from, const QList<QPoint>& through, double hold = 0.3);
// The same without the release, which is left to the caller.
std::unique_ptr<QProcess> pressAndMove(QPoint from, const QList<QPoint>& through);

// The whole screen, also written to the build's artifacts folder under `name`.
QImage screenshot(const QString& name);
// Only `area` of the screen, in its pixels, written the same way.
QImage screenshot(const QString& name, const QRect& area);
// The top-level windows from the bottom of the stack to its top.
QList<uint32_t> stacking();

} // namespace DesktopInput
