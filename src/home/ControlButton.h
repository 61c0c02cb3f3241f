#pragma once

#include "ui/HoverButton.h"

#include <QColor>

#include <functional>

// A round transport button of the player card: a glyph in a 34 × 32 frame over a circle that
// lights up under the pointer. The big one (play/pause) has a larger glyph and is always bright.
class ControlButton : public HoverButton
{
    Q_OBJECT

public:
    static constexpr int kWidth = 34;
    static constexpr int kHeight = 32;

    ControlButton(const QString& symbol, bool big, std::function<void()> action, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);
    bool big() const { return m_big; }
    double glyphSize() const { return m_big ? 18 : 14; }
    QColor glyphColor() const;
    QColor circleColor() const;

    QSize sizeHint() const override { return {kWidth, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    bool m_big;
};
