#pragma once

#include "platform/PointerMonitor.h"

#include <QAbstractNativeEventFilter>
#include <QTimer>

// The pointer seen through X11. Movement comes from XInput2 raw events on the root window,
// so an idle pointer costs nothing; a burst of movement is read back at most once a frame.
// Drags are seen through the XDND selection: XFixes counts its owners, and the owner's
// XdndTypeList tells whether files are offered. Without XInput2 the pointer is polled.
class X11PointerMonitor final : public PointerMonitor, private QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit X11PointerMonitor(QObject* parent = nullptr);
    ~X11PointerMonitor() override;

    QPointF position() const override { return m_position; }
    bool leftButtonPressed() const override { return m_left; }
    void refresh() override;
    quint64 dragChangeCount() const override { return m_dragChanges; }
    bool dragCarriesFiles() const override;
    void start() override;

    bool usesRawEvents() const { return m_rawEvents; }

private:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;
    void motionSettled();
    void poll();
    bool query();

    QPointF m_position;
    bool m_left = false;
    quint64 m_dragChanges = 0;
    bool m_started = false;
    bool m_rawEvents = false;
    uint8_t m_inputOpcode = 0;
    uint8_t m_fixesEvent = 0;
    bool m_fixes = false;
    QTimer m_coalesce;
    QTimer m_poll;
};
