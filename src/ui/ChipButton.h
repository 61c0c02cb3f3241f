#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>
#include <optional>

// A small capsule text button. Without a tint it is mute on dark grey and lights up while
// the pointer is over it; with a tint it keeps the tint's colours.
class ChipButton : public QAbstractButton
{
    Q_OBJECT

public:
    ChipButton(const QString& title, std::optional<QColor> tint, std::function<void()> action,
               QWidget* parent = nullptr);

    bool hovered() const { return m_hover; }
    QColor textColor() const;
    QColor fillColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    std::optional<QColor> m_tint;
    bool m_hover = false;
};
