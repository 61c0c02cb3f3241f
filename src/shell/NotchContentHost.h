#pragma once

#include "notch/NotchState.h"
#include "platform/Clock.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class NotchContentEffect;

// Holds what the notch shows inside its outline for each state, and runs the content
// transition when the state changes: the leaving view fades, shrinks and blurs away while
// the new one fades in after a short delay.
class NotchContentHost : public QWidget
{
    Q_OBJECT

public:
    // Builds the view for a state, as a child of `parent`.
    using Factory = std::function<QWidget*(QWidget* parent)>;

    explicit NotchContentHost(Clock& clock, QWidget* parent = nullptr);
    ~NotchContentHost() override;

    // The view for `state`; a state without one shows nothing.
    void setFactory(NotchState state, Factory factory);
    // Switches to the view of `state` (nothing happens when it already shows).
    void showState(NotchState state);

    QWidget* current() const { return m_current; }
    QWidget* leaving() const { return m_leaving; }
    bool animating() const { return m_timer != nullptr; }
    // The rectangle the views fill, inside the host.
    void setContentRect(const QRect& rect);

private:
    void tick();

    Clock& m_clock;
    QHash<NotchState, Factory> m_factories;
    bool m_hasState = false;
    NotchState m_state = NotchState::idle;
    QPointer<QWidget> m_current;
    QPointer<QWidget> m_leaving;
    QPointer<NotchContentEffect> m_currentEffect;
    QPointer<NotchContentEffect> m_leavingEffect;
    std::chrono::milliseconds m_enteredAt{0};
    std::chrono::milliseconds m_leftAt{0};
    std::unique_ptr<ClockTimer> m_timer;
    QRect m_contentRect;
};
