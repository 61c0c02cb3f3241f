#pragma once

#include "ui/HoverButton.h"

#include <QColor>

#include <functional>
#include <optional>

// A small capsule text button. Without a tint it is mute on dark grey and lights up while
// the pointer is over it; with a tint it keeps the tint's colours. The same look can be
// painted by a list delegate that draws its chips itself.
class ChipButton : public HoverButton
{
    Q_OBJECT

public:
    ChipButton(const QString& title, std::optional<QColor> tint, std::function<void()> action,
               QWidget* parent = nullptr);

    QColor textColor() const;
    QColor fillColor() const;
    // A new title or tint; the chip takes the new title's width.
    void setTitle(const QString& title);
    void setTint(std::optional<QColor> tint);
    std::optional<QColor> tint() const { return m_tint; }
    // How opaque the whole chip is drawn (a caller dims a chip it disabled).
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);

    static QFont titleFont();
    static QColor textColor(const std::optional<QColor>& tint, bool hovered);
    static QColor fillColor(const std::optional<QColor>& tint, bool hovered);
    // The chip's size for a title.
    static QSize size(const QString& title);
    static void paint(QPainter& painter, const QRectF& rect, const QString& title, const std::optional<QColor>& tint,
                      bool hovered);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> m_tint;
    double m_opacity = 1;
};
