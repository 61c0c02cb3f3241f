/*
 * Takes a screenshot of a screen, an area or a window and hands it to one callback. start() stores
 * the callback in m_done, which also marks a capture as running. A whole screen is grabbed at
 * once; for the other selections cover() puts overlays up and connects their signals. Each of
 * these ways finishes in end(), which closes the overlays and passes the image on, a null one when
 * the user cancelled or no overlay could be shown.
 */
#include "platform/X11ScreenCapture.h"

#include "platform/AreaOverlay.h"
#include "platform/WindowOverlay.h"
#include "platform/X11Connection.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <utility>

namespace {

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// xcb allocates replies with malloc, so they must go through free rather than delete. A null reply
// is fine and tests as false.
template <typename T> Reply<T> reply(T* raw)
{
    return Reply<T>(raw, &std::free);
}

QSet<uint32_t> ownWindowIds()
{
    QSet<uint32_t> ids;
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (window->handle()) // asking a window without one for its id would create it
            ids.insert(uint32_t(window->winId()));
    }
    return ids;
}

} // namespace

X11ScreenCapture::X11ScreenCapture(QObject* parent) : ScreenCapture(parent) {}

X11ScreenCapture::~X11ScreenCapture() = default;

QScreen* X11ScreenCapture::screenUnderPointer()
{
    // No screen is found when the pointer's position lies on none of them; the primary one stands
    // in.
    if (QScreen* screen = QGuiApplication::screenAt(QCursor::pos()))
        return screen;
    return QGuiApplication::primaryScreen();
}

// Gives the rectangles of visible windows that belong to other applications, frontmost first, in
// root window coordinates. WindowOverlay depends on that order, as it takes the first match.
QList<QRect> X11ScreenCapture::windowsOfOthers()
{
    xcb_connection_t* connection = X11Connection::get();
    if (!connection)
        return {};
    const auto tree =
        reply(xcb_query_tree_reply(connection, xcb_query_tree(connection, X11Connection::root()), nullptr));
    if (!tree)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());

    // All requests first, then the replies: one round trip rather than three per window.
    struct Pending
    {
        xcb_window_t id;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_query_tree_cookie_t inner;
    };
    QList<Pending> pending;
    pending.reserve(count);
    for (int i = count - 1; i >= 0; --i) // the tree lists bottom to top
        pending.append({children[i], xcb_get_window_attributes(connection, children[i]),
                        xcb_get_geometry(connection, children[i]), xcb_query_tree(connection, children[i])});

    const QSet<uint32_t> own = ownWindowIds();
    QList<QRect> windows;
    for (const Pending& window : std::as_const(pending)) {
        const auto attributes =
            reply(xcb_get_window_attributes_reply(connection, window.attributes, nullptr));
        const auto geometry = reply(xcb_get_geometry_reply(connection, window.geometry, nullptr));
        const auto inner = reply(xcb_query_tree_reply(connection, window.inner, nullptr));
        // A window can vanish between the listing and these requests, and its replies are then
        // null. Unmapped windows and input-only ones show nothing that could be picked.
        if (!attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
            attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT)
            continue;
        // A window manager's frame holds the client one level down.
        bool ours = own.contains(window.id);
        if (inner) {
            const xcb_window_t* clients = xcb_query_tree_children(inner.get());
            for (int i = 0; i < xcb_query_tree_children_length(inner.get()) && !ours; ++i)
                ours = own.contains(clients[i]);
        }
        if (ours)
            continue;
        // X gives the outer corner but the inner size: a window 800 wide with a border of 2 covers
        // 804 pixels.
        const int border = geometry->border_width;
        windows.append(
            QRect(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border));
    }
    return windows;
}

// Returns false, without ever calling `done`, when a capture is still running or `done` is empty.
bool X11ScreenCapture::start(Selection selection, Done done)
{
    if (m_done || !done)
        return false;
    m_done = std::move(done);
    if (selection == Selection::screen) {
        QScreen* screen = screenUnderPointer();
        const QImage image = screen ? screen->grabWindow(0).toImage() : QImage();
        // Deferred so that the callback does not run before start() has returned to its caller.
        QTimer::singleShot(0, this, [this, image] { end(image); });
        return true;
    }
    if (!cover(selection))
        QTimer::singleShot(0, this, [this] { end({}); });
    return true;
}

bool X11ScreenCapture::cover(Selection selection)
{
    // Listed before the overlays exist, so they can never be picked.
    const QList<QRect> windows = selection == Selection::window ? windowsOfOthers() : QList<QRect>();
    // `windows` is captured by reference, so the lambda may be called only until cover() returns.
    return m_overlays.show(
        [this, selection, &windows](QScreen* screen, const QPixmap& shot) -> ScreenOverlay* {
            ScreenOverlay* overlay = nullptr;
            if (selection == Selection::window) {
                auto* picker = new WindowOverlay(screen, shot, windows);
                connect(picker, &WindowOverlay::chosen, this, &X11ScreenCapture::end);
                overlay = picker;
            } else {
                auto* area = new AreaOverlay(screen, shot);
                connect(area, &AreaOverlay::chosen, this, &X11ScreenCapture::end);
                overlay = area;
            }
            connect(overlay, &ScreenOverlay::cancelled, this, [this] { end({}); });
            return overlay;
        });
}

void X11ScreenCapture::end(const QImage& image)
{
    m_overlays.close();
    // m_done is emptied before the call, so the callback may start the next capture straight away,
    // and a second end() for the same capture calls nothing.
    if (const Done done = std::exchange(m_done, {}))
        done(image);
}
