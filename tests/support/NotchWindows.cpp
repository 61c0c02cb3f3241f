/*
 * Asks the X server directly, one blocking round trip per question, over the connection that
 * X11Connection shares. holdsTheKeyboard combines the other two functions. A missing connection
 * gives an empty list or window 0, so that check then comes out false.
 */
#include "NotchWindows.h"

#include "platform/X11Connection.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace NotchWindows {

QList<uint32_t> onScreen()
{
    xcb_connection_t* c = X11Connection::get();
    if (!c)
        return {};
    const uint32_t dock = X11Connection::atom("_NET_WM_WINDOW_TYPE_DOCK");
    QList<uint32_t> found;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, X11Connection::root()), nullptr);
    if (!tree)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(tree);
    // Only direct children of the root are looked at; a window reparented into a frame is not
    // found.
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        auto* attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        auto* type = xcb_get_property_reply(
            c, xcb_get_property(c, 0, children[i], X11Connection::atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 0, 8),
            nullptr);
        // The length is in bytes, so 4 means at least one atom. Only the first type listed counts:
        // a window that names dock second is left out.
        if (viewable && type && xcb_get_property_value_length(type) >= 4 &&
            static_cast<const uint32_t*>(xcb_get_property_value(type))[0] == dock)
            found.append(children[i]);
        std::free(type);
    }
    std::free(tree);
    return found;
}

uint32_t inputFocus()
{
    xcb_connection_t* c = X11Connection::get();
    if (!c)
        return 0;
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const uint32_t window = reply ? reply->focus : 0;
    std::free(reply);
    return window;
}

bool holdsTheKeyboard()
{
    const QList<uint32_t> notches = onScreen();
    // Two notches give false even when one of them has the focus.
    return notches.size() == 1 && inputFocus() == notches.first();
}

} // namespace NotchWindows
