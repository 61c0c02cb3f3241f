/*
 * Takes a passive grab of Ctrl+Alt plus one key on the root window, over an X connection opened
 * for this object alone, so the server sees a client of its own. The keycode that grab finds is
 * kept for release, and sawKeyPress drains whatever events have reached the connection.
 */
#include "ForeignKeyGrab.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

ForeignKeyGrab::ForeignKeyGrab() : m_connection(xcb_connect(nullptr, nullptr))
{
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

ForeignKeyGrab::~ForeignKeyGrab()
{
    xcb_disconnect(m_connection);
}

bool ForeignKeyGrab::grab(uint32_t keysym)
{
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_connection);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
    m_code = codes ? codes[0] : 0;
    std::free(codes);
    xcb_key_symbols_free(symbols);
    xcb_generic_error_t* error = xcb_request_check(
        m_connection, xcb_grab_key_checked(m_connection, 1, m_root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1,
                                           m_code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    std::free(error);
    return m_code && !error;
}

void ForeignKeyGrab::release()
{
    xcb_ungrab_key(m_connection, m_code, m_root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
    // The ungrab has no reply; waiting for the answer to a later request means the server has
    // handled it before this returns.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

bool ForeignKeyGrab::sawKeyPress()
{
    bool seen = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        // The top bit marks events made by SendEvent, so it is masked off before comparing.
        seen = seen || (event->response_type & 0x7f) == XCB_KEY_PRESS;
        std::free(event);
    }
    return seen;
}
