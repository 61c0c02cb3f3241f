/*
 * Turns key combinations into X grabs and the resulting key events back into combinations. grab()
 * resolves a combination to keycodes and a modifier mask and records both in m_grabs;
 * nativeEventFilter() looks presses up there, remembers them in m_down and reports the combination
 * once the key goes up. Both directions rest on the symbol table and modifier masks that
 * readKeyboard() fills in. When the keyboard's mapping changes, a timer leads to mappingChanged(),
 * which releases the grabs, reads the keyboard again and takes them anew, in that order.
 */
#include "platform/X11HotKeys.h"

#include "platform/X11Connection.h"

#include <QGuiApplication>
#include <QPointer>
#include <QtDebug>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace {

constexpr uint8_t kBadAccess = 10;
constexpr uint8_t kXkbNewKeyboardNotify = 0;
constexpr uint8_t kXkbMapNotify = 1;

// Keysyms of the keys that sit on modifiers.
constexpr uint32_t kAltL = 0xffe9, kAltR = 0xffea, kSuperL = 0xffeb, kSuperR = 0xffec, kNumLock = 0xff7f;

} // namespace

X11HotKeys::X11HotKeys(QObject* parent) : HotKeys(parent)
{
    // A mapping change arrives as several events; the grabs are redone once they have passed.
    m_remap.setSingleShot(true);
    // Each further notification restarts the timer, so a run of them ends in one call of
    // mappingChanged().
    m_remap.setInterval(0);
    connect(&m_remap, &QTimer::timeout, this, &X11HotKeys::mappingChanged);

    xcb_connection_t* connection = X11Connection::get();
    if (!connection)
        return;
    m_symbols = xcb_key_symbols_alloc(connection);
    readKeyboard();
    // XKB clients such as Qt get XKB's notifications instead of the core MappingNotify.
    const QByteArray xkb("XKEYBOARD");
    if (auto* reply = xcb_query_extension_reply(
            connection, xcb_query_extension(connection, uint16_t(xkb.size()), xkb.constData()), nullptr)) {
        if (reply->present)
            m_xkbEvent = reply->first_event;
        std::free(reply);
    }
    qApp->installNativeEventFilter(this);
}

X11HotKeys::~X11HotKeys()
{
    releaseAll();
    if (m_symbols) {
        qApp->removeNativeEventFilter(this);
        xcb_key_symbols_free(m_symbols);
        if (xcb_connection_t* connection = X11Connection::get())
            xcb_flush(connection);
    }
}

uint32_t X11HotKeys::keysym(Qt::Key key)
{
    // Qt numbers letters by their capitals, while the unshifted keysym is the small letter: Key_C
    // gives 'a' + 2, which is 0x63. This test has to come before the Latin-1 range below, which
    // includes the capitals.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return uint32_t('a' + (key - Qt::Key_A));
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        return uint32_t(key); // Latin-1 keys share their codes with their keysyms
    // Function keysyms are consecutive from F1 at 0xffbe, so F5 gives 0xffc2.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return 0xffbe + uint32_t(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Escape:
        return 0xff1b;
    case Qt::Key_Tab:
        return 0xff09;
    case Qt::Key_Backspace:
        return 0xff08;
    case Qt::Key_Return:
        return 0xff0d;
    case Qt::Key_Enter:
        return 0xff8d;
    case Qt::Key_Insert:
        return 0xff63;
    case Qt::Key_Delete:
        return 0xffff;
    case Qt::Key_Pause:
        return 0xff13;
    case Qt::Key_Print:
        return 0xff61;
    case Qt::Key_Home:
        return 0xff50;
    case Qt::Key_End:
        return 0xff57;
    case Qt::Key_Left:
        return 0xff51;
    case Qt::Key_Up:
        return 0xff52;
    case Qt::Key_Right:
        return 0xff53;
    case Qt::Key_Down:
        return 0xff54;
    case Qt::Key_PageUp:
        return 0xff55;
    case Qt::Key_PageDown:
        return 0xff56;
    default:
        return 0;
    }
}

// Needs a connection and a filled m_symbols. The usual masks are set first and stay in force for a
// modifier whose key is not found, or for all three when the server sends no mapping.
void X11HotKeys::readKeyboard()
{
    m_alt = XCB_MOD_MASK_1;
    m_super = XCB_MOD_MASK_4;
    m_numLock = XCB_MOD_MASK_2;
    xcb_connection_t* connection = X11Connection::get();
    auto* map = xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr);
    if (!map)
        return;
    // Which of Mod1..Mod5 carries Alt, Super and NumLock depends on the keyboard's set-up.
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map);
    const int perModifier = map->keycodes_per_modifier;
    // The table has eight rows: Shift, Lock, Control, then Mod1 to Mod5, so the search starts at
    // row 3. A row's number is also its bit in the mask: row 6 gives 1 << 6 = 0x40, which is Mod4.
    // If a keysym turns up in two rows, the later one wins.
    for (int modifier = 3; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t code = codes[modifier * perModifier + i];
            // Rows have a fixed width, and unused places in them are 0.
            if (!code)
                continue;
            // A modifier's keysym may sit on a shifted level or in the second group of its key, so
            // the first four columns are searched.
            for (int column = 0; column < 4; ++column) {
                const uint32_t sym = xcb_key_symbols_get_keysym(m_symbols, code, column);
                const uint16_t mask = uint16_t(1u << modifier);
                if (sym == kAltL || sym == kAltR)
                    m_alt = mask;
                else if (sym == kSuperL || sym == kSuperR)
                    m_super = mask;
                else if (sym == kNumLock)
                    m_numLock = mask;
            }
        }
    }
    std::free(map);
}

// The two low bits of `index` choose the locks: 0 is neither, 1 CapsLock, 2 NumLock, 3 both. With
// NumLock on Mod2, index 3 gives 0x02 | 0x10 = 0x12.
uint16_t X11HotKeys::lockVariants(int index) const
{
    return uint16_t(((index & 1) ? XCB_MOD_MASK_LOCK : 0) | ((index & 2) ? m_numLock : 0));
}

HotKeys::Availability X11HotKeys::grab(QKeyCombination combination)
{
    xcb_connection_t* connection = X11Connection::get();
    if (!connection || !m_symbols)
        return Availability::noDisplay;
    if (m_grabs.contains(combination))
        return Availability::active;
    const uint32_t sym = keysym(combination.key());
    xcb_keycode_t* found = sym ? xcb_key_symbols_get_keycode(m_symbols, sym) : nullptr;
    Grab grab;
    // One keysym can sit on several keys, and the list ends with XCB_NO_SYMBOL. Every distinct
    // keycode is taken, so the shortcut works from whichever of those keys is pressed.
    for (xcb_keycode_t* code = found; code && *code != XCB_NO_SYMBOL; ++code) {
        if (!grab.keycodes.contains(*code))
            grab.keycodes.append(*code);
    }
    std::free(found);
    if (grab.keycodes.isEmpty())
        return Availability::noKey;

    const Qt::KeyboardModifiers wanted = combination.keyboardModifiers();
    // Qt's Alt and Meta become whichever Mod bits readKeyboard() found. With the default masks
    // Ctrl+Alt is 0x04 | 0x08 = 0x0c, and its variant with both locks is 0x1e.
    grab.modifiers =
        uint16_t((wanted & Qt::ShiftModifier ? XCB_MOD_MASK_SHIFT : 0) |
                 (wanted & Qt::ControlModifier ? XCB_MOD_MASK_CONTROL : 0) |
                 (wanted & Qt::AltModifier ? m_alt : 0) | (wanted & Qt::MetaModifier ? m_super : 0));
    const xcb_window_t root = X11Connection::root();
    QList<xcb_void_cookie_t> cookies;
    // X matches a passive grab's modifiers exactly, hence one request per lock variant. All of
    // them are sent before the first answer is awaited below, which saves a round trip for each.
    for (uint8_t code : grab.keycodes) {
        for (int variant = 0; variant < 4; ++variant)
            cookies.append(xcb_grab_key_checked(connection, 0, root,
                                                uint16_t(grab.modifiers | lockVariants(variant)), code,
                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    // BadAccess is the usual answer: another client grabbed the same keys first. Any other
    // error leaves the combination just as unusable.
    bool refused = false;
    for (const xcb_void_cookie_t& cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
            if (error->error_code != kBadAccess)
                qWarning("Kestrum: grabbing a shortcut failed with X error %d", error->error_code);
            refused = true;
            std::free(error);
        }
    }
    if (refused) {
        // Give back the variants we did get, so nothing of it stays half taken.
        for (uint8_t code : grab.keycodes) {
            // The server drops only grabs held by this client, so ungrabbing a variant that was
            // refused leaves the other client's grab alone.
            for (int variant = 0; variant < 4; ++variant)
                xcb_ungrab_key(connection, code, root, uint16_t(grab.modifiers | lockVariants(variant)));
        }
        xcb_flush(connection);
        return Availability::heldElsewhere;
    }
    m_grabs.insert(combination, grab);
    return Availability::active;
}

// lockVariants() must yield the same bits here as when the keys were grabbed, so m_numLock may not
// change between grab() and this call. An entry in m_down stays, so a key held now is still
// recognised when it goes up.
void X11HotKeys::ungrab(QKeyCombination combination)
{
    const auto it = m_grabs.constFind(combination);
    if (it == m_grabs.constEnd())
        return;
    // A copy, because erasing the entry ends the life of what the iterator points to.
    const Grab grab = *it;
    m_grabs.erase(it);
    xcb_connection_t* connection = X11Connection::get();
    if (!connection)
        return;
    const xcb_window_t root = X11Connection::root();
    for (uint8_t code : grab.keycodes) {
        for (int variant = 0; variant < 4; ++variant)
            xcb_ungrab_key(connection, code, root, uint16_t(grab.modifiers | lockVariants(variant)));
    }
    xcb_flush(connection);
}

std::optional<QKeyCombination> X11HotKeys::grabbedBy(uint8_t keycode, uint16_t state) const
{
    // Lock and mouse button bits in the state are ignored. With the default masks the relevant
    // bits are 0x4d, so state 0x1c (Ctrl, Alt, NumLock) reduces to 0x0c and matches Ctrl+Alt.
    // Shift, Ctrl, Alt and Super must match exactly: an extra one held means no match.
    const uint16_t relevant = uint16_t(XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | m_alt | m_super);
    for (auto it = m_grabs.constBegin(); it != m_grabs.constEnd(); ++it) {
        if (it->keycodes.contains(keycode) && (state & relevant) == it->modifiers)
            return it.key();
    }
    return std::nullopt;
}

bool X11HotKeys::nativeEventFilter(const QByteArray& type, void* message, qintptr*)
{
    if (type != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client through SendEvent.
    const uint8_t kind = event->response_type & 0x7f;
    if (kind == XCB_MAPPING_NOTIFY) {
        const auto* mapping = reinterpret_cast<const xcb_mapping_notify_event_t*>(event);
        if (mapping->request != XCB_MAPPING_POINTER)
            m_remap.start();
        return false; // Qt reads the new mapping too
    }
    // Zero means that the server has no XKB. Its events share a single event code and carry their
    // own type in the second byte.
    if (m_xkbEvent && kind == m_xkbEvent) {
        const uint8_t xkbType = reinterpret_cast<const uint8_t*>(event)[1];
        if (xkbType == kXkbNewKeyboardNotify || xkbType == kXkbMapNotify)
            m_remap.start();
        return false;
    }
    if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
        return false;
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    // Grabbed keys are reported on the root window; key events for other windows are ordinary
    // typing and go on to Qt.
    if (key->event != X11Connection::root())
        return false;
    if (kind == XCB_KEY_PRESS) {
        // Checked before the modifiers are, so repeats stay swallowed even if a modifier changes
        // while the key is held.
        if (m_down.contains(key->detail))
            return true; // key repeat
        const auto combination = grabbedBy(key->detail, key->state);
        if (!combination)
            return false;
        m_down.insert(key->detail, *combination);
        return true;
    }
    // A release is matched by keycode alone. The user may let go of Ctrl before the letter, and
    // the state would then no longer fit the combination.
    const auto down = m_down.constFind(key->detail);
    if (down == m_down.constEnd())
        return false;
    const QKeyCombination combination = *down;
    m_down.erase(down);
    // Handlers open windows and grab the keyboard: run them after this event is done.
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<X11HotKeys>(this), combination] {
            if (self)
                self->released(combination);
        },
        Qt::QueuedConnection);
    return true;
}

void X11HotKeys::mappingChanged()
{
    xcb_connection_t* connection = X11Connection::get();
    if (!connection || !m_symbols)
        return;
    // Give everything back on the old keys first: the new table no longer knows them.
    releaseAll();
    xcb_key_symbols_free(m_symbols);
    // The old table was built from the previous mapping. A new one must be in place before
    // readKeyboard() and the new grabs look keys up in it.
    m_symbols = xcb_key_symbols_alloc(connection);
    readKeyboard();
    // A key held right now still counts when it goes up: the server keeps its grab active
    // until then, whatever the new mapping.
    regrabAll();
}
