/*
 * Turns calls on a QWindow into raw xcb requests: dock type and window states, input and bounding
 * shapes, a compositor check and keyboard focus. The public functions fetch the shared connection
 * from X11Connection and return early without one. The four shape functions end in shape(), which
 * takes a region in logical pixels, has rectangles() scale it to device pixels and sends it.
 * Requests that change something are flushed before the function returns, because xcb only buffers
 * them until then.
 */
#include "platform/X11Window.h"

#include "platform/X11Connection.h"

#include <QList>
#include <QWindow>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>

namespace {

constexpr uint32_t kStateAdd = 1;

// Takes two states because one _NET_WM_STATE message has room for two atoms. It is sent to the
// root window with the substructure masks, which is where a window manager listens for such
// requests. Flushing is left to the caller.
void sendState(xcb_connection_t* connection, xcb_window_t window, uint32_t first, uint32_t second)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = X11Connection::atom("_NET_WM_STATE");
    message.data.data32[0] = kStateAdd;
    message.data.data32[1] = first;
    message.data.data32[2] = second;
    message.data.data32[3] = 1; // from an application
    xcb_send_event(connection, 0, X11Connection::root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
}

// Rounds outwards, near edges down and far edges up, so that a fractional ratio keeps every partly
// covered pixel. At ratio 1.5, x 1 with width 2 spans 1.5 to 4.5 and becomes x 1 with width 5 - 1
// = 4.
QList<xcb_rectangle_t> rectangles(const QRegion& region, qreal ratio)
{
    QList<xcb_rectangle_t> list;
    for (const QRect& rect : region) {
        const int x = int(std::floor(rect.x() * ratio));
        const int y = int(std::floor(rect.y() * ratio));
        list.append({int16_t(x), int16_t(y), uint16_t(std::ceil((rect.x() + rect.width()) * ratio) - x),
                     uint16_t(std::ceil((rect.y() + rect.height()) * ratio) - y)});
    }
    return list;
}

} // namespace

void X11Window::markAsPanel(QWindow* window)
{
    xcb_connection_t* connection = X11Connection::get();
    if (!connection || !window)
        return;
    const xcb_window_t id = xcb_window_t(window->winId());
    const uint32_t type = X11Connection::atom("_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, X11Connection::atom("_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &type);

    const uint32_t skipTaskbar = X11Connection::atom("_NET_WM_STATE_SKIP_TASKBAR");
    const uint32_t skipPager = X11Connection::atom("_NET_WM_STATE_SKIP_PAGER");
    const uint32_t above = X11Connection::atom("_NET_WM_STATE_ABOVE");
    const uint32_t sticky = X11Connection::atom("_NET_WM_STATE_STICKY");
    if (window->isVisible()) {
        // A mapped window asks the window manager.
        sendState(connection, id, skipTaskbar, skipPager);
        sendState(connection, id, above, sticky);
    } else {
        // Before mapping the window manager reads the property; Qt keeps what we add here.
        QList<uint32_t> states;
        // The write below replaces the whole property, so the states already in it are read first
        // and only the missing ones are appended. The length of 64 counts 32-bit units, so up to
        // 64 atoms are read.
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, id, X11Connection::atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64),
            nullptr);
        if (reply) {
            const auto* atoms = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            // The length is in bytes and an atom takes four: 12 bytes are 3 atoms.
            for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
                states.append(atoms[i]);
            std::free(reply);
        }
        for (uint32_t state : {skipTaskbar, skipPager, above, sticky}) {
            if (!states.contains(state))
                states.append(state);
        }
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, X11Connection::atom("_NET_WM_STATE"),
                            XCB_ATOM_ATOM, 32, uint32_t(states.size()), states.constData());
    }
    const uint32_t desktop = 0xFFFFFFFF; // every desktop
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, X11Connection::atom("_NET_WM_DESKTOP"),
                        XCB_ATOM_CARDINAL, 32, 1, &desktop);
    xcb_flush(connection);
}

bool X11Window::compositorRunning()
{
    xcb_connection_t* connection = X11Connection::get();
    if (!connection)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // The compositor's selection is named after its screen, _NET_WM_CM_S0 for the first, so the
    // roots are counted until ours turns up.
    int screen = 0;
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup); it.rem; xcb_screen_next(&it), ++screen) {
        if (it.data->root == X11Connection::root())
            break;
    }
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
        connection,
        xcb_get_selection_owner(connection, X11Connection::atom("_NET_WM_CM_S" + QByteArray::number(screen))),
        nullptr);
    const bool owned = reply && reply->owner != XCB_NONE;
    std::free(reply);
    return owned;
}

namespace {

void shape(QWindow* window, xcb_shape_kind_t kind, const QRegion* region)
{
    xcb_connection_t* connection = X11Connection::get();
    if (!connection || !window)
        return;
    const xcb_window_t id = xcb_window_t(window->winId());
    if (region) {
        // Rounding can make neighbouring rectangles overlap, so no ordering is promised to the
        // server. An empty region sends zero rectangles, which leaves the shape empty.
        const QList<xcb_rectangle_t> list = rectangles(*region, window->devicePixelRatio());
        xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, id, 0, 0,
                             uint32_t(list.size()), list.constData());
    } else {
        // A mask of None removes the shape, so the window gets its default full extent back. This
        // is the opposite of an empty region.
        xcb_shape_mask(connection, XCB_SHAPE_SO_SET, kind, id, 0, 0, XCB_NONE);
    }
    xcb_flush(connection);
}

} // namespace

void X11Window::setInputRegion(QWindow* window, const QRegion& region)
{
    shape(window, XCB_SHAPE_SK_INPUT, &region);
}

void X11Window::clearInputRegion(QWindow* window)
{
    shape(window, XCB_SHAPE_SK_INPUT, nullptr);
}

void X11Window::setShape(QWindow* window, const QRegion& region)
{
    shape(window, XCB_SHAPE_SK_BOUNDING, &region);
}

void X11Window::clearShape(QWindow* window)
{
    shape(window, XCB_SHAPE_SK_BOUNDING, nullptr);
}

uint32_t X11Window::focusedWindow()
{
    xcb_connection_t* connection = X11Connection::get();
    if (!connection)
        return 0;
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    // This can also be 1, PointerRoot, which names no window; focus() accepts it back.
    const uint32_t window = reply ? reply->focus : 0;
    std::free(reply);
    return window;
}

void X11Window::focus(uint32_t window)
{
    xcb_connection_t* connection = X11Connection::get();
    if (!connection)
        return;
    // 0 (None) and 1 (PointerRoot) both become PointerRoot. Focus set to None would make the
    // server discard key presses.
    if (window <= XCB_INPUT_FOCUS_POINTER_ROOT)
        window = XCB_INPUT_FOCUS_POINTER_ROOT;
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_flush(connection);
}
