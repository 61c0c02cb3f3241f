#pragma once

#include "platform/HotKeys.h"

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QList>
#include <QTimer>

#include <cstdint>

typedef struct _XCBKeySymbols xcb_key_symbols_t;

// Global shortcuts as passive key grabs on the X root window, through Qt's own connection.
// Each combination is grabbed four times, with and without NumLock and CapsLock, so that
// neither lock keeps it from working. The grab sends every event to the root window, also
// while one of our windows has the keyboard. A grab that another client already holds fails
// with BadAccess: that combination is reported as held elsewhere. When the keyboard's
// mapping changes, every combination is grabbed again on its new keys.
class X11HotKeys final : public HotKeys, private QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit X11HotKeys(QObject* parent = nullptr);
    ~X11HotKeys() override;

    // The keysym that stands for a Qt key; 0 for keys we cannot name.
    static uint32_t keysym(Qt::Key key);

protected:
    Availability grab(QKeyCombination combination) override;
    void ungrab(QKeyCombination combination) override;

private:
    struct Grab
    {
        QList<uint8_t> keycodes;
        uint16_t modifiers = 0;
    };

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;
    void readKeyboard();
    void mappingChanged();
    uint16_t lockVariants(int index) const;
    std::optional<QKeyCombination> grabbedBy(uint8_t keycode, uint16_t state) const;

    xcb_key_symbols_t* m_symbols = nullptr;
    uint16_t m_alt = 0;
    uint16_t m_super = 0;
    uint16_t m_numLock = 0;
    uint8_t m_xkbEvent = 0;
    QHash<QKeyCombination, Grab> m_grabs;
    // Keys pressed as one of our combinations and not yet released: key repeat sends more
    // presses, and only the release counts (if the combination is still ours by then).
    QHash<uint8_t, QKeyCombination> m_down;
    QTimer m_remap;
};
