/*
 * Keeps the pointer's position and left button in m_position and m_left and emits events as they
 * change. start() subscribes to raw input where it can and otherwise starts the poll timer. Raw
 * events serve only as a signal that something happened: query() then reads the actual position
 * from the server, directly for a button and through the m_coalesce timer for movement. Drags run
 * beside this: the event filter counts new owners of the XDND selection, and dragCarriesFiles()
 * asks the current owner for its types on demand.
 */
#include "platform/X11PointerMonitor.h"

#include "platform/X11Connection.h"

#include <QGuiApplication>
#include <QScreen>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>

#include <cstdlib>

namespace {
// One read per frame at most while the pointer moves.
constexpr int kCoalesceMs = 16;
// Only where XInput2 is missing.
constexpr int kPollMs = 50;
constexpr uint32_t kLeftButton = 1;
} // namespace

X11PointerMonitor::X11PointerMonitor(QObject* parent) : PointerMonitor(parent)
{
    m_coalesce.setSingleShot(true);
    m_coalesce.setInterval(kCoalesceMs);
    connect(&m_coalesce, &QTimer::timeout, this, &X11PointerMonitor::motionSettled);
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &X11PointerMonitor::poll);
}

X11PointerMonitor::~X11PointerMonitor()
{
    // The filter is on the application object only after start(), and that object may already be
    // gone at shutdown.
    if (m_started && qApp)
        qApp->removeNativeEventFilter(this);
}

void X11PointerMonitor::start()
{
    if (m_started)
        return;
    // Set before the connection is looked for, so a start without one is not repeated and the
    // position keeps its initial value.
    m_started = true;
    xcb_connection_t* connection = X11Connection::get();
    if (!connection)
        return;
    const uint32_t root = X11Connection::root();
    // Gives the first movement or poll a real position to be compared with.
    query();

    // Qt has already agreed an XInput2 version on this connection for its own windows.
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(connection, &xcb_input_id);
    if (input && input->present) {
        m_inputOpcode = input->major_opcode;
        // The request expects the mask bits directly behind the header, so the two are laid out as
        // one block. mask_len counts units of four bytes, here one.
        struct
        {
            xcb_input_event_mask_t head;
            uint32_t bits;
        } mask{};
        // Master devices combine the physical ones attached to them, so a movement is not also
        // reported for its physical device.
        mask.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
        mask.head.mask_len = 1;
        mask.bits = XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS |
                    XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
        // The checked form waits for the server's verdict, which decides between raw events and
        // polling.
        xcb_generic_error_t* error =
            xcb_request_check(connection, xcb_input_xi_select_events_checked(connection, root, 1, &mask.head));
        m_rawEvents = !error;
        std::free(error);
    }

    const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (fixes && fixes->present) {
        // XFixes expects a client to announce its version before it sends other requests. The
        // answer itself is not used, only released.
        std::free(xcb_xfixes_query_version_reply(
            connection, xcb_xfixes_query_version(connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
            nullptr));
        m_fixesEvent = fixes->first_event;
        m_fixes = true;
        xcb_xfixes_select_selection_input(connection, root, X11Connection::atom("XdndSelection"),
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
    }
    xcb_flush(connection);

    qApp->installNativeEventFilter(this);
    if (!m_rawEvents)
        m_poll.start();
}

// Waits for the server's answer. On failure it returns false and leaves m_position and m_left as
// they were, so callers can compare old and new values.
bool X11PointerMonitor::query()
{
    xcb_connection_t* connection = X11Connection::get();
    if (!connection)
        return false;
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, X11Connection::root()), nullptr);
    if (!reply)
        return false;
    // The server reports device pixels: root x 3000 at a ratio of 1.5 becomes 2000.
    const qreal ratio = qGuiApp->primaryScreen() ? qGuiApp->primaryScreen()->devicePixelRatio() : 1;
    m_position = QPointF(reply->root_x, reply->root_y) / ratio;
    m_left = reply->mask & XCB_BUTTON_MASK_1;
    std::free(reply);
    return true;
}

void X11PointerMonitor::refresh()
{
    query();
}

void X11PointerMonitor::motionSettled()
{
    const QPointF before = m_position;
    const bool held = m_left;
    if (!query() || (before == m_position && held == m_left))
        return;
    Q_EMIT event(m_left ? PointerEventType::leftDragged : PointerEventType::moved);
}

void X11PointerMonitor::poll()
{
    const QPointF before = m_position;
    const bool held = m_left;
    if (!query())
        return;
    // The button comes before the movement, so a press noticed together with a new position gives
    // leftDown and then leftDragged.
    if (held != m_left)
        Q_EMIT event(m_left ? PointerEventType::leftDown : PointerEventType::leftUp);
    if (before != m_position)
        Q_EMIT event(m_left ? PointerEventType::leftDragged : PointerEventType::moved);
}

bool X11PointerMonitor::nativeEventFilter(const QByteArray& type, void* message, qintptr*)
{
    if (type != "xcb_generic_event_t")
        return false;
    auto* generic = static_cast<xcb_generic_event_t*>(message);
    const uint8_t response = generic->response_type & ~0x80;

    if (m_fixes && response == m_fixesEvent + XCB_XFIXES_SELECTION_NOTIFY) {
        auto* notify = reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(generic);
        // A new owner is a new drag; an owner going away starts nothing.
        if (notify->selection == X11Connection::atom("XdndSelection") &&
            notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && notify->owner != XCB_NONE)
            ++m_dragChanges;
        return false; // Qt may watch other selections the same way
    }

    if (!m_rawEvents || response != XCB_GE_GENERIC)
        return false;
    auto* ge = reinterpret_cast<xcb_ge_generic_event_t*>(generic);
    // Extensions share the generic event code; the major opcode tells XInput2's events from the
    // rest.
    if (ge->extension != m_inputOpcode)
        return false;
    switch (ge->event_type) {
    case XCB_INPUT_RAW_MOTION:
        // A running timer is not restarted, otherwise steady movement would keep putting the read
        // off and nothing would be emitted until the pointer stopped.
        if (!m_coalesce.isActive())
            m_coalesce.start();
        return true;
    case XCB_INPUT_RAW_BUTTON_PRESS:
    case XCB_INPUT_RAW_BUTTON_RELEASE: {
        auto* raw = reinterpret_cast<xcb_input_raw_button_press_event_t*>(generic);
        if (raw->detail != kLeftButton)
            return true;
        // Movement that led up to the click comes first.
        if (m_coalesce.isActive()) {
            m_coalesce.stop();
            motionSettled();
        }
        query();
        // The pointer's mask may still show the state before this event.
        m_left = ge->event_type == XCB_INPUT_RAW_BUTTON_PRESS;
        Q_EMIT event(m_left ? PointerEventType::leftDown : PointerEventType::leftUp);
        return true;
    }
    default: return false;
    }
}

bool X11PointerMonitor::dragCarriesFiles() const
{
    xcb_connection_t* connection = X11Connection::get();
    if (!connection)
        return false;
    // The XDND source owns this selection during a drag, so its owner is the window whose type
    // list is read below.
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, X11Connection::atom("XdndSelection")), nullptr);
    const xcb_window_t source = owner ? owner->owner : XCB_NONE;
    std::free(owner);
    if (source == XCB_NONE)
        return false;
    // Sources list their types here (always when they offer more than three, which file
    // managers do).
    xcb_get_property_reply_t* types = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, source, X11Connection::atom("XdndTypeList"), XCB_ATOM_ATOM, 0, 1024),
        nullptr);
    if (!types)
        return false;
    const uint32_t uriList = X11Connection::atom("text/uri-list");
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(types));
    // The length comes in bytes: 12 bytes are 3 types. A window without the property gives length
    // 0 and so the answer false.
    const int count = xcb_get_property_value_length(types) / int(sizeof(xcb_atom_t));
    bool files = false;
    for (int i = 0; i < count && !files; ++i)
        files = atoms[i] == uriList;
    std::free(types);
    return files;
}
