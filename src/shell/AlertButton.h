#pragma once

#include "ui/HoverButton.h"

#include <QColor>

// The permission prompt's capsule button: light and emphasised for the action the prompt
// suggests, a dark grey otherwise; lighter under the pointer. Always its full size: the text
// beside it gives way instead.
class AlertButton : public HoverButton
{
    Q_OBJECT

public:
    AlertButton(const QString& title, bool primary, QWidget* parent = nullptr);

    bool primary() const { return m_primary; }
    QColor fill() const;
    QColor textColour() const;

    // Its full size for `title`: the text with 12 points either side and 4 above and below.
    static QSize idealSize(const QString& title);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_primary;
};
