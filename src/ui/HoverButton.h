#pragma once

#include <QAbstractButton>

// A button that paints itself and looks different under the pointer: it knows whether the
// pointer is over it and repaints as the pointer comes and goes.
class HoverButton : public QAbstractButton
{
    Q_OBJECT

public:
    using QAbstractButton::QAbstractButton;

    bool hovered() const { return m_hover; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hover = false;
};
