#pragma once

#include "ui/CircleButton.h"

#include <QPointer>

#include <functional>

class MicControl;

// The header's microphone control: the microphone glyph, lit while the default input is
// muted, and a menu to mute or unmute it and to choose the input device. The controller is
// reached only once the button has shown, and read again each time it shows, on a later
// turn of the event loop: a sound server that hangs must not hold up the open notch.
class MicButton : public CircleButton
{
    Q_OBJECT

public:
    using Source = std::function<MicControl&()>;

    explicit MicButton(Source mic, QWidget* parent = nullptr);

    // Null until the button first showed.
    MicControl* mic() const { return m_mic; }
    static QString help(const MicControl& mic);

protected:
    void showEvent(QShowEvent* event) override;

private:
    MicControl& control();
    void follow();
    void fill(QMenu& menu);

    Source m_source;
    QPointer<MicControl> m_mic;
};
