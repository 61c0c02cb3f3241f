#pragma once

#include <QByteArray>

#include <cstdint>

struct xcb_connection_t;

// The X connection Qt talks through, or null where there is none (the offscreen platform).
// Every caller checks for null.
namespace X11Connection {

xcb_connection_t* get();
// The root window of the default screen; 0 without a connection.
uint32_t root();
// The atom of that name, interned once per name; 0 without a connection.
uint32_t atom(const QByteArray& name);

} // namespace X11Connection
