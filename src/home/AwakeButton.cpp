/*
 * Mirrors a KeepAwake object onto a round button: its change signal refreshes the lit state,
 * symbol, tooltip and accessible name. The menu is filled by a callback from the state at that
 * moment, and its items switch the same object on or off, so the button keeps no state of its own.
 */
#include "home/AwakeButton.h"

#include "home/KeepAwake.h"

#include <QEvent>
#include <QMenu>
#include <QPointer>

AwakeButton::AwakeButton(KeepAwake& awake, QWidget* parent)
    : CircleButton(QStringLiteral("cup.and.saucer"), parent), m_awake(awake)
{
    setObjectName(QStringLiteral("awake"));
    setMenuBuilder([this](QMenu& menu) { fill(menu); });
    // Also every 15 seconds while on, so the time left stays current to the minute.
    connect(&m_awake, &KeepAwake::changed, this, &AwakeButton::follow);
    follow();
}

QString AwakeButton::help(const KeepAwake& awake)
{
    if (awake.isOn())
        return QStringLiteral("Keeping your computer awake: ") + awake.label();
    return QStringLiteral("Keep your computer awake");
}

QString AwakeButton::turnOffTitle(const KeepAwake& awake)
{
    // Without an end there is no time left to name.
    if (!awake.endsAt())
        return QStringLiteral("Turn off");
    return QStringLiteral("Turn off (%1 left)").arg(awake.label());
}

bool AwakeButton::event(QEvent* event)
{
    // The time left, to the minute, when the tooltip shows.
    if (event->type() == QEvent::ToolTip)
        setToolTip(help(m_awake));
    // The base class runs last, so it sees the fresh text.
    return CircleButton::event(event);
}

void AwakeButton::follow()
{
    setActive(m_awake.isOn());
    setSymbol(m_awake.isOn() ? QStringLiteral("cup.and.saucer.fill") : QStringLiteral("cup.and.saucer"));
    setToolTip(help(m_awake));
    // Copies the tooltip, so it must follow the line that sets it.
    setAccessibleName(toolTip());
}

void AwakeButton::fill(QMenu& menu)
{
    // The items' handlers hold a guarded pointer and not the button, so a click after the object
    // is gone does nothing.
    QPointer<KeepAwake> awake(&m_awake);
    for (KeepAwake::Length length : KeepAwake::allLengths()) {
        QAction* item = menu.addAction(KeepAwake::title(length));
        connect(item, &QAction::triggered, &menu, [awake, length] {
            if (awake)
                awake->turnOn(length);
        });
    }
    if (!m_awake.isOn())
        return;
    menu.addSeparator();
    QAction* off = menu.addAction(turnOffTitle(m_awake));
    connect(off, &QAction::triggered, &menu, [awake] {
        if (awake)
            awake->turnOff();
    });
}
