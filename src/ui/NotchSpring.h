#pragma once

#include "platform/Clock.h"

#include <QList>
#include <QObject>

#include <memory>

// The one animation of the notch's size and shape: a spring with a response of 0.42 s, a
// damping fraction of 0.78 and no blending; small controls give their own response and damping.
// Steps on the injected clock while it moves and stops once settled, so a notch at rest costs
// nothing.
class NotchSpring : public QObject
{
    Q_OBJECT

public:
    static constexpr double kResponse = 0.42;
    static constexpr double kDampingFraction = 0.78;

    explicit NotchSpring(Clock& clock, QObject* parent = nullptr);
    NotchSpring(Clock& clock, double response, double dampingFraction, QObject* parent = nullptr);
    ~NotchSpring() override;

    const QList<double>& value() const { return m_value; }
    const QList<double>& target() const { return m_target; }
    bool moving() const { return m_timer != nullptr; }

    // Springs from the current value (and speed) toward `target`.
    void animateTo(const QList<double>& target);
    // Lands on `target` at once, as the first placement does.
    void jumpTo(const QList<double>& target);

Q_SIGNALS:
    void stepped();

private:
    void step();
    void advance(double seconds);
    bool settled() const;

    Clock& m_clock;
    double m_response = kResponse;
    double m_dampingFraction = kDampingFraction;
    QList<double> m_value;
    QList<double> m_speed;
    QList<double> m_target;
    std::chrono::milliseconds m_last{0};
    std::unique_ptr<ClockTimer> m_timer;
};
