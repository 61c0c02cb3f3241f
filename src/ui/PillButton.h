#pragma once

#include "ui/HoverButton.h"

#include <QColor>

#include <functional>

// The capsule text button of a tab's main actions. A primary pill is light with dark text; a
// secondary one is a dark grey capsule with light text. It takes the size of its title.
class PillButton : public HoverButton
{
    Q_OBJECT

public:
    PillButton(const QString& title, bool primary, std::function<void()> action, QWidget* parent = nullptr);

    bool primary() const { return m_primary; }
    // How opaque the whole pill is drawn (a caller dims a pill it disabled).
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);
    QColor textColor() const;
    QColor fillColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool m_primary;
    double m_opacity = 1;
};
