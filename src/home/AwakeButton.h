#pragma once

#include "ui/CircleButton.h"

class KeepAwake;

// The header's keep-awake control: a coffee cup, lit while keep-awake is on, and a menu of
// lengths with a turn-off item while on.
class AwakeButton : public CircleButton
{
    Q_OBJECT

public:
    explicit AwakeButton(KeepAwake& awake, QWidget* parent = nullptr);

    static QString help(const KeepAwake& awake);
    // The turn-off item's title: with the time left, or plain without an end.
    static QString turnOffTitle(const KeepAwake& awake);

protected:
    bool event(QEvent* event) override;

private:
    void follow();
    void fill(QMenu& menu);

    KeepAwake& m_awake;
};
