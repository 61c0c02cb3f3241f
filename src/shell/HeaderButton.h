#pragma once

#include "ui/CircleButton.h"

#include <functional>

// A round icon button of the header's right-hand group, with its help as tooltip.
class HeaderButton : public CircleButton
{
    Q_OBJECT

public:
    HeaderButton(QString symbol, const QString& help, std::function<void()> action,
                 QWidget* parent = nullptr);

    QString help() const { return toolTip(); }
    void setHelp(const QString& help) { setToolTip(help); }
};
