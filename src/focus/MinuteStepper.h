#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class StepperButton;

// A labelled minute count with a minus and a plus button, bound to a value it reads and
// writes through the functions it is given. Steps are clamped to the range, and a button is
// off once its bound is reached.
class MinuteStepper : public QWidget
{
    Q_OBJECT

public:
    MinuteStepper(const QString& label, std::function<int()> value, std::function<void(int)> setValue, int lower,
                  int upper, int step, QWidget* parent = nullptr);

    // Shows the bound value again; call it when the value may have changed.
    void refresh();

    QString valueText() const;
    StepperButton* minus() const { return m_minus; }
    StepperButton* plus() const { return m_plus; }

private:
    std::function<int()> m_value;
    std::function<void(int)> m_setValue;
    int m_lower;
    int m_upper;
    int m_step;
    StepperButton* m_minus;
    StepperButton* m_plus;
    QLabel* m_shown;
};
