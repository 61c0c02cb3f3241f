/*
 * Swaps the view shown for each notch state and animates the change. `showState` turns the current
 * view into the leaving one, builds the next with that state's factory, and lets `tick` advance
 * both until they are done. Factories must be set before their state is shown; a state without one
 * just lets the old view leave.
 */
#include "shell/NotchContentHost.h"

#include "shell/NotchContentEffect.h"

using namespace std::chrono_literals;
namespace Transition = NotchContentTransition;

NotchContentHost::NotchContentHost(Clock& clock, QWidget* parent) : QWidget(parent), m_clock(clock)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
}

NotchContentHost::~NotchContentHost() = default;

void NotchContentHost::setFactory(NotchState state, Factory factory)
{
    m_factories.insert(state, std::move(factory));
}

void NotchContentHost::setContentRect(const QRect& rect)
{
    m_contentRect = rect;
    if (m_current)
        m_current->setGeometry(rect);
    if (m_leaving)
        m_leaving->setGeometry(rect);
}

void NotchContentHost::showState(NotchState state)
{
    // `m_hasState` lets the very first call through, even if its state equals the initial value of
    // `m_state`.
    if (m_hasState && state == m_state)
        return;
    m_hasState = true;
    m_state = state;

    delete m_leaving; // a view still leaving goes at once
    m_leaving = m_current;
    // A view interrupted while entering still has its effect, which is reused for leaving; a view
    // at rest has none and gets a new one below.
    m_leavingEffect = m_currentEffect;
    m_leftAt = m_clock.elapsed();
    m_current = nullptr;
    m_currentEffect = nullptr;

    const Factory factory = m_factories.value(state);
    if (factory) {
        m_current = factory(this);
        if (m_current) {
            m_currentEffect = new NotchContentEffect(m_current);
            m_currentEffect->setFrame(Transition::insertion(0ms));
            m_current->setGraphicsEffect(m_currentEffect);
            m_current->setGeometry(m_contentRect);
            m_current->show();
            m_enteredAt = m_clock.elapsed();
        }
    }
    if (m_leaving && !m_leavingEffect) {
        m_leavingEffect = new NotchContentEffect(m_leaving);
        m_leaving->setGraphicsEffect(m_leavingEffect);
    }
    if ((m_current || m_leaving) && !m_timer)
        m_timer = m_clock.every(16ms, [this] { tick(); });
    // Sets the first frames at once instead of 16 ms later.
    tick();
}

void NotchContentHost::tick()
{
    const auto now = m_clock.elapsed();
    bool running = false;
    if (m_leaving) {
        if (Transition::removalDone(now - m_leftAt)) {
            delete m_leaving;
        } else {
            m_leavingEffect->setFrame(Transition::removal(now - m_leftAt));
            running = true;
        }
    }
    if (m_current && m_currentEffect) {
        if (Transition::insertionDone(now - m_enteredAt)) {
            // At rest the view draws itself, with no effect in between.
            m_current->setGraphicsEffect(nullptr);
            // Removing the effect from the view deletes it, so the pointer must not be kept.
            m_currentEffect = nullptr;
        } else {
            m_currentEffect->setFrame(Transition::insertion(now - m_enteredAt));
            running = true;
        }
    }
    // With neither view moving, the timer stops until the next change of state.
    if (!running)
        m_timer.reset();
}
