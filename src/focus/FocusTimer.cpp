/*
 * Runs the focus and break cycle from an end time on the wall clock: start() turns the seconds
 * left into that end time, and tick() works the seconds out from it again instead of counting
 * down. At zero, finishPhase() stops the timer, sets up the next phase and calls the handler; that
 * phase then waits for another start(). The private setters emit only on a real change, the
 * specific signal first and changed() after it.
 */
#include "focus/FocusTimer.h"

#include "core/StoredValue.h"

#include <QSettings>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

const QString kPresetKey = QStringLiteral("focus.preset");
const QString kCustomFocusKey = QStringLiteral("focus.customFocus");
const QString kCustomBreakKey = QStringLiteral("focus.customBreak");
constexpr int kDefaultFocus = 30;
constexpr int kDefaultBreak = 5;
constexpr int kSessions = 4;
constexpr auto kTickInterval = 500ms;

int clampedMinutes(qint64 minutes)
{
    return int(std::clamp<qint64>(minutes, 1, FocusTimer::kMaxMinutes));
}

// Below 1 (or not a number) falls back; the fallback lives in memory only.
int storedMinutes(const QSettings& settings, const QString& key, int fallback)
{
    const std::optional<qint64> minutes = StoredValue::integer(settings, key);
    if (!minutes || *minutes < 1)
        return fallback;
    return clampedMinutes(*minutes);
}

// Whole seconds left, rounded up, so the display shows 0:01 until the very end.
qint64 ceilSeconds(qint64 msecs)
{
    // 1 and 1000 ms both give 1, and 1001 gives 2. Past the end the division truncates toward
    // zero, so -500 gives 0 and -1500 gives -1.
    return msecs > 0 ? (msecs + 999) / 1000 : -(-msecs / 1000);
}

} // namespace

FocusTimer::FocusTimer(Clock& clock, QObject* parent) : QObject(parent), m_clock(clock)
{
    const QSettings settings;
    m_preset = FocusPresets::fromRaw(settings.value(kPresetKey).toString()).value_or(FocusPreset::classic);
    m_customFocus = storedMinutes(settings, kCustomFocusKey, kDefaultFocus);
    m_customBreak = storedMinutes(settings, kCustomBreakKey, kDefaultBreak);
    // Has to come last, because total() depends on the preset and custom lengths loaded above.
    m_remaining = total();
}

FocusTimer::~FocusTimer() = default;

int FocusTimer::focusMinutes() const
{
    switch (m_preset) {
    case FocusPreset::classic: return 25;
    case FocusPreset::deep: return 50;
    case FocusPreset::short_: return 15;
    case FocusPreset::custom: return m_customFocus;
    }
    return 25;
}

int FocusTimer::breakMinutes() const
{
    switch (m_preset) {
    case FocusPreset::classic: return 5;
    case FocusPreset::deep: return 10;
    case FocusPreset::short_: return 3;
    case FocusPreset::custom: return m_customBreak;
    }
    return 5;
}

qint64 FocusTimer::total() const
{
    switch (m_phase) {
    case FocusPhase::focus: return qint64(focusMinutes()) * 60;
    case FocusPhase::shortBreak: return qint64(breakMinutes()) * 60;
    // Three times the short break: 5 minutes under the classic preset make 900 seconds.
    case FocusPhase::longBreak: return qint64(breakMinutes()) * 3 * 60;
    }
    return 0;
}

void FocusTimer::setPreset(FocusPreset preset)
{
    const bool changedValue = m_preset != preset;
    m_preset = preset;
    QSettings().setValue(kPresetKey, FocusPresets::rawValue(preset));
    if (changedValue) {
        Q_EMIT presetChanged();
        Q_EMIT changed();
    }
    reset();
}

void FocusTimer::setCustomFocus(int minutes)
{
    minutes = clampedMinutes(minutes);
    const bool changedValue = m_customFocus != minutes;
    m_customFocus = minutes;
    QSettings().setValue(kCustomFocusKey, minutes);
    if (changedValue) {
        Q_EMIT customFocusChanged();
        Q_EMIT changed();
    }
    // With another preset in use the new length is only saved, so a running countdown is left
    // alone.
    if (m_preset == FocusPreset::custom)
        reset();
}

void FocusTimer::setCustomBreak(int minutes)
{
    minutes = clampedMinutes(minutes);
    const bool changedValue = m_customBreak != minutes;
    m_customBreak = minutes;
    QSettings().setValue(kCustomBreakKey, minutes);
    if (changedValue) {
        Q_EMIT customBreakChanged();
        Q_EMIT changed();
    }
    if (m_preset == FocusPreset::custom)
        reset();
}

void FocusTimer::start()
{
    if (m_running)
        return;
    // Counts from the seconds left rather than the full length, which is what lets a paused phase
    // resume. Those are whole seconds as of the last tick, so a part of a second is not kept.
    m_endsAt = m_clock.now().addMSecs(m_remaining * 1000);
    // Each firing hops through the event queue, so a phase end never drops the timer from
    // inside its own callback; a firing that arrives after a pause finds no end time.
    m_timer = m_clock.every(
        kTickInterval, [this] { QMetaObject::invokeMethod(this, &FocusTimer::tick, Qt::QueuedConnection); });
    setRunning(true);
}

void FocusTimer::pause()
{
    m_timer.reset();
    m_endsAt = QDateTime();
    setRunning(false);
}

void FocusTimer::reset()
{
    pause();
    setPhase(FocusPhase::focus);
    setSession(1);
    // total() follows the phase, so the phase must already be back at focus here.
    setRemaining(total());
}

void FocusTimer::tick()
{
    if (!m_endsAt.isValid())
        return;
    // After a long sleep this can be far below zero. The display is held at 0 and the phase ends
    // once; the overshoot is not taken off the next phase.
    const qint64 seconds = ceilSeconds(m_clock.now().msecsTo(m_endsAt));
    setRemaining(std::max<qint64>(seconds, 0));
    if (seconds <= 0)
        finishPhase();
}

void FocusTimer::finishPhase()
{
    // Stopping first means a handler that calls start() is not turned away by the running check,
    // and the handler runs last so that it sees the new phase.
    pause();
    if (m_phase == FocusPhase::focus) {
        // Sessions 1 to 3 lead to a short break and 4 to a long one. The session number stays put
        // until the break is over.
        setPhase(m_session % kSessions == 0 ? FocusPhase::longBreak : FocusPhase::shortBreak);
        // From here total() is the break's length, which the message below also uses: 5 minutes
        // under classic, 15 after the fourth session.
        setRemaining(total());
        if (m_onPhaseEnd)
            m_onPhaseEnd(QStringLiteral("Focus session done"),
                         QStringLiteral("Take a %1 minute break").arg(total() / 60));
    } else {
        // Wraps at the end of the cycle: 1 becomes 2, and 4 becomes 4 % 4 + 1 = 1.
        setSession(m_session % kSessions + 1);
        setPhase(FocusPhase::focus);
        setRemaining(total());
        if (m_onPhaseEnd)
            m_onPhaseEnd(QStringLiteral("Break is over"),
                         QStringLiteral("Session %1 of 4 is ready").arg(m_session));
    }
}

void FocusTimer::setPhase(FocusPhase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
    Q_EMIT changed();
}

void FocusTimer::setRemaining(qint64 seconds)
{
    if (m_remaining == seconds)
        return;
    m_remaining = seconds;
    Q_EMIT remainingChanged();
    Q_EMIT changed();
}

void FocusTimer::setRunning(bool on)
{
    if (m_running == on)
        return;
    m_running = on;
    Q_EMIT runningChanged();
    Q_EMIT changed();
}

void FocusTimer::setSession(int session)
{
    if (m_session == session)
        return;
    m_session = session;
    Q_EMIT sessionChanged();
    Q_EMIT changed();
}
