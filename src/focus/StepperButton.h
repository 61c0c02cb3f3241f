#pragma once

#include <QAbstractButton>

#include <functional>

// A minute stepper's round "minus" or "plus": a 10-point glyph on a small raised circle,
// light while it can step and faint once its bound is reached.
class StepperButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kSide = 22;
    static constexpr double kGlyph = 10;

    StepperButton(QString symbol, std::function<void()> action, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    QColor glyphColor() const;

    QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
};
