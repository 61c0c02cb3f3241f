#pragma once

#include <QObject>
#include <QPointF>

// The pointer events the notch reacts to, wherever on the desktop they happen.
enum class PointerEventType
{
    leftDown,
    leftUp,
    moved,
    leftDragged, // moved with the left button held
};

// The pointer seen system-wide, and the drag that may be under way. Positions are global,
// in logical pixels, with the origin at the top left of the virtual desktop.
class PointerMonitor : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Where the pointer was at the last event (or the last refresh).
    virtual QPointF position() const = 0;
    // Whether the left button was held at the last event (or the last refresh).
    virtual bool leftButtonPressed() const = 0;
    // Reads the pointer again, for watchers that poll between events.
    virtual void refresh() = 0;
    // Goes up each time a new drag takes the drag selection, so a drag can be told from an
    // earlier one.
    virtual quint64 dragChangeCount() const = 0;
    // Whether the current drag offers files.
    virtual bool dragCarriesFiles() const = 0;
    // Starts delivering events; before that nothing is watched.
    virtual void start() = 0;

Q_SIGNALS:
    void event(PointerEventType type);
};
