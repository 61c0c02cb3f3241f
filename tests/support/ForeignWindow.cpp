/*
 * Creates and maps one window on a private X connection and lets a test ask the server whether it
 * is viewable. The window lives as long as the connection: closing that in the destructor makes
 * the server destroy it.
 */
#include "ForeignWindow.h"

#include <xcb/xcb.h>

#include <cstdlib>

ForeignWindow::ForeignWindow(const QRect& geometry, QColor color)
{
    m_connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even on failure, so the error must be asked for. m_window then
    // stays 0, which shown() answers with false.
    if (xcb_connection_has_error(m_connection))
        return;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_window = xcb_generate_id(m_connection);
    // A 24-bit true-colour visual: the pixel value is the colour itself.
    const uint32_t values[] = {color.rgb() & 0xFFFFFF};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, int16_t(geometry.x()),
                      int16_t(geometry.y()), uint16_t(geometry.width()), uint16_t(geometry.height()), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
    xcb_map_window(m_connection, m_window);
    // Requests are only buffered until a flush, and nothing here waits for a reply that would send
    // them.
    xcb_flush(m_connection);
}

ForeignWindow::~ForeignWindow()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool ForeignWindow::shown() const
{
    if (!m_window || xcb_connection_has_error(m_connection))
        return false;
    xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, m_window), nullptr);
    const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return viewable;
}
