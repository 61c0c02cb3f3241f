/*
 * Pointer and key input is put into an argument list and run as one blocking xdotool process,
 * whose exit code becomes the answer. The two drags differ: they start xdotool and hand the
 * running process to the caller, so the test goes on while the pointer moves. What the screen
 * shows is read without xdotool, through Qt for pixels and xcb for window order.
 */
#include "DesktopInput.h"

#include "platform/X11Connection.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>

#include <xcb/xcb.h>

#include <cstdlib>

namespace DesktopInput {

namespace {
// execute() waits for the process to end and returns a negative number when it cannot start or
// crashes, so a machine without xdotool gives false here.
bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}
} // namespace

bool pointerTo(QPoint point)
{
    // For (100, 50) the pointer warps to (99, 50) and then moves one pixel right, both in one run.
    return xdotool({QStringLiteral("mousemove"), QString::number(point.x() - 1), QString::number(point.y()),
                    QStringLiteral("mousemove_relative"), QStringLiteral("1"), QStringLiteral("0")});
}

bool clickAt(QPoint point, int button)
{
    return pointerTo(point) && click(button);
}

bool click(int button)
{
    return xdotool({QStringLiteral("click"), QString::number(button)});
}

bool button(bool down, int button)
{
    return xdotool({down ? QStringLiteral("mousedown") : QStringLiteral("mouseup"), QString::number(button)});
}

bool keys(const QStringList& names)
{
    return xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers")} + names);
}

bool type(const QString& text)
{
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

namespace {
// From (10, 10) through (20, 10) this gives: mousemove 10 10, sleep 0.1, mousedown 1, sleep 0.1,
// mousemove 20 10. The button stays down at the end, so a caller has to add the release or make it
// later.
QStringList pressAndMoves(QPoint from, const QList<QPoint>& through)
{
    QStringList arguments{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                          QStringLiteral("sleep"),     QStringLiteral("0.1"),     QStringLiteral("mousedown"),
                          QStringLiteral("1")};
    for (const QPoint& point : through)
        arguments << QStringLiteral("sleep") << QStringLiteral("0.1") << QStringLiteral("mousemove")
                  << QString::number(point.x()) << QString::number(point.y());
    return arguments;
}

// The caller owns the process and must keep it until it has finished: destroying a running
// QProcess kills it, which would cut the gesture short.
std::unique_ptr<QProcess> xdotoolRun(const QStringList& arguments)
{
    auto run = std::make_unique<QProcess>();
    run->start(QStringLiteral("xdotool"), arguments);
    return run;
}
} // namespace

std::unique_ptr<QProcess> gesture(QPoint from, const QList<QPoint>& through, double hold)
{
    return xdotoolRun(pressAndMoves(from, through) << QStringLiteral("sleep") << QString::number(hold)
                                                   << QStringLiteral("mouseup") << QStringLiteral("1"));
}

std::unique_ptr<QProcess> pressAndMove(QPoint from, const QList<QPoint>& through)
{
    return xdotoolRun(pressAndMoves(from, through));
}

QImage screenshot(const QString& name)
{
    return screenshot(name, QRect());
}

QImage screenshot(const QString& name, const QRect& area)
{
    // One fixed pixel format, whatever the screen's depth, lets tests read pixels the same way
    // everywhere.
    QImage image = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    // The overload without an area passes a null rectangle, which keeps the whole screen.
    if (!area.isNull())
        image = image.copy(area);
    const QString folder =
        qEnvironmentVariable("KESTRUM_BINARY_DIR", QDir::tempPath()) + QStringLiteral("/artifacts");
    QDir().mkpath(folder);
    image.save(folder + QLatin1Char('/') + name);
    return image;
}

QList<uint32_t> stacking()
{
    QList<uint32_t> windows;
    xcb_connection_t* c = X11Connection::get();
    if (!c)
        return windows;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, X11Connection::root()), nullptr);
    if (!tree)
        return windows;
    // The children point into the reply, so they are copied out before it is freed. X lists them
    // bottom-most first, which is the order returned.
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
        windows.append(children[i]);
    std::free(tree);
    return windows;
}

} // namespace DesktopInput
