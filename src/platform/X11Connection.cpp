/*
 * Gives xcb code access to Qt's own connection, its first root window and atoms by name. root()
 * and atom() both go through get(), so they answer 0 when there is no application object or Qt
 * runs on another platform.
 */
#include "platform/X11Connection.h"

#include <QGuiApplication>
#include <QHash>

#include <xcb/xcb.h>

#include <cstdlib>

xcb_connection_t* X11Connection::get()
{
    if (!qGuiApp)
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

uint32_t X11Connection::root()
{
    xcb_connection_t* connection = get();
    if (!connection)
        return 0;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    return it.rem ? it.data->root : 0;
}

uint32_t X11Connection::atom(const QByteArray& name)
{
    xcb_connection_t* connection = get();
    if (!connection)
        return 0;
    static QHash<QByteArray, uint32_t> interned;
    const auto it = interned.constFind(name);
    if (it != interned.constEnd())
        return *it;
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr);
    const uint32_t value = reply ? reply->atom : 0;
    std::free(reply);
    // A failed lookup is not stored, so the next call asks the server again; a stored atom needs
    // no further round trip.
    if (value)
        interned.insert(name, value);
    return value;
}
