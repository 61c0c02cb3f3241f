/*
 * Shows the microphone's state on a button and fills its menu. The controller is fetched through a
 * callback on first use and then followed by signals. Each signal leads to the same follow(),
 * which reads the whole state again, so it doesn't matter which part changed.
 */
#include "home/MicButton.h"

#include "home/MicControl.h"
#include "ui/Icon.h"

#include <QMenu>
#include <QTimer>

MicButton::MicButton(Source mic, QWidget* parent)
    : CircleButton(QStringLiteral("mic"), parent), m_source(std::move(mic))
{
    setObjectName(QStringLiteral("mic"));
    setToolTip(QStringLiteral("Microphone"));
    setMenuBuilder([this](QMenu& menu) { fill(menu); });
}

// Connects the signals once per controller. Should the controller be destroyed, the QPointer turns
// null and the next call asks the source again.
MicControl& MicButton::control()
{
    if (!m_mic) {
        m_mic = &m_source();
        connect(m_mic, &MicControl::mutedChanged, this, &MicButton::follow);
        connect(m_mic, &MicControl::currentChanged, this, &MicButton::follow);
        connect(m_mic, &MicControl::devicesChanged, this, &MicButton::follow);
    }
    return *m_mic;
}

void MicButton::showEvent(QShowEvent* event)
{
    CircleButton::showEvent(event);
    // With the button as context, the queued call is dropped if the button is destroyed first.
    QTimer::singleShot(0, this, [this] {
        control().refresh();
        // Needed even after refresh(): when nothing changed no signal is sent, and a new
        // controller did its first read before the signals were connected.
        follow();
    });
}

QString MicButton::help(const MicControl& mic)
{
    return (mic.muted() ? QStringLiteral("Microphone muted: ") : QStringLiteral("Microphone: ")) +
           mic.currentName();
}

void MicButton::follow()
{
    if (!m_mic)
        return;
    const MicControl& mic = *m_mic;
    setActive(mic.muted());
    setSymbol(mic.muted() ? QStringLiteral("mic.slash") : QStringLiteral("mic"));
    setToolTip(help(mic));
    setAccessibleName(toolTip());
}

void MicButton::fill(QMenu& menu)
{
    MicControl& mic = control();
    follow();
    // The controller may go while the menu is open, so the actions check a guarded pointer.
    QPointer<MicControl> target(&mic);
    QAction* toggle =
        menu.addAction(mic.muted() ? QStringLiteral("Unmute microphone") : QStringLiteral("Mute microphone"));
    connect(toggle, &QAction::triggered, &menu, [target] {
        if (target)
            target->toggle();
    });
    menu.addSeparator();
    // A check mark before the default input's name, nothing before the others.
    const int side = Icon::side(QStringLiteral("checkmark"), 13);
    const QIcon check(Icon::render(QStringLiteral("checkmark"), side, menu.palette().color(QPalette::Text),
                                   menu.devicePixelRatioF()));
    for (const MicControl::Device& device : mic.devices()) {
        QAction* item = menu.addAction(device.name);
        if (device.id == mic.current())
            item->setIcon(check);
        // The device is captured by value, because a refresh can replace the controller's list
        // while the menu is open.
        connect(item, &QAction::triggered, &menu, [target, device] {
            if (target)
                target->select(device);
        });
    }
}
