/*
 * Uses one help text as both tooltip and accessible name, and leaves an empty action unconnected,
 * since calling it would throw.
 */
#include "shell/HeaderButton.h"

HeaderButton::HeaderButton(QString symbol, const QString& help, std::function<void()> action, QWidget* parent)
    : CircleButton(std::move(symbol), parent)
{
    setToolTip(help);
    setAccessibleName(help);
    if (action)
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}
