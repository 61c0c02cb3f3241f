#pragma once

#include "platform/PointerMonitor.h"

// A pointer a test moves by hand. Each call delivers one event, as the real monitor does.
class FakePointerMonitor final : public PointerMonitor
{
public:
    QPointF at;
    bool left = false;
    quint64 dragChanges = 0;
    bool files = false;
    bool started = false;

    QPointF position() const override { return at; }
    bool leftButtonPressed() const override { return left; }
    void refresh() override {}
    quint64 dragChangeCount() const override { return dragChanges; }
    bool dragCarriesFiles() const override { return files; }
    void start() override { started = true; }

    void moveTo(QPointF point)
    {
        at = point;
        Q_EMIT event(left ? PointerEventType::leftDragged : PointerEventType::moved);
    }
    void press()
    {
        left = true;
        Q_EMIT event(PointerEventType::leftDown);
    }
    void release()
    {
        left = false;
        Q_EMIT event(PointerEventType::leftUp);
    }
    // Another application starts a drag: it takes the drag selection.
    void beginDrag(bool withFiles)
    {
        ++dragChanges;
        files = withFiles;
    }
};
