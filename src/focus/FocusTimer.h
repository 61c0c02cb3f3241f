#pragma once

#include "focus/FocusPhase.h"
#include "focus/FocusPreset.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>

// The work-and-break countdown: four focus sessions per cycle, a short break after each of
// the first three and a long one after the fourth. It counts against the wall clock, so a
// sleeping machine or a late timer never stretches a phase. Main thread only.
class FocusTimer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(FocusPhase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(qint64 remaining READ remaining NOTIFY remainingChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(int session READ session NOTIFY sessionChanged)
    Q_PROPERTY(FocusPreset preset READ preset WRITE setPreset NOTIFY presetChanged)
    Q_PROPERTY(int customFocus READ customFocus WRITE setCustomFocus NOTIFY customFocusChanged)
    Q_PROPERTY(int customBreak READ customBreak WRITE setCustomBreak NOTIFY customBreakChanged)
    Q_PROPERTY(qint64 total READ total NOTIFY changed)
    Q_PROPERTY(bool isFresh READ isFresh NOTIFY changed)

public:
    // Custom lengths are kept within 1 minute and a week: the focus tab offers at most two
    // hours, and nothing larger could ever run out, while a stored value far larger would
    // overflow the countdown's arithmetic.
    static constexpr int kMaxMinutes = 7 * 24 * 60;

    using PhaseEnd = std::function<void(const QString& title, const QString& detail)>;

    // Reads "focus.preset", "focus.customFocus" and "focus.customBreak" once.
    explicit FocusTimer(Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~FocusTimer() override;

    FocusPhase phase() const { return m_phase; }
    qint64 remaining() const { return m_remaining; }
    bool running() const { return m_running; }
    int session() const { return m_session; }
    FocusPreset preset() const { return m_preset; }
    int customFocus() const { return m_customFocus; }
    int customBreak() const { return m_customBreak; }

    int focusMinutes() const;
    int breakMinutes() const;
    // Length of the current phase in seconds.
    qint64 total() const;
    // Not run yet (or reset): nothing counted and not running.
    bool isFresh() const { return m_remaining == total() && !m_running; }

    // Each assignment is saved and, where it changes the lengths in use, resets the timer,
    // also when the value is the one already set.
    void setPreset(FocusPreset preset);
    void setCustomFocus(int minutes);
    void setCustomBreak(int minutes);

    // Called once per phase end with the toast's title and detail.
    void setOnPhaseEnd(PhaseEnd handler) { m_onPhaseEnd = std::move(handler); }

    void start();
    void pause();
    void reset();

Q_SIGNALS:
    void phaseChanged();
    void remainingChanged();
    void runningChanged();
    void sessionChanged();
    void presetChanged();
    void customFocusChanged();
    void customBreakChanged();
    // After any of the above, so observers of the whole timer need one connection.
    void changed();

private:
    void tick();
    void finishPhase();
    void setPhase(FocusPhase phase);
    void setRemaining(qint64 seconds);
    void setRunning(bool on);
    void setSession(int session);

    Clock& m_clock;
    FocusPhase m_phase = FocusPhase::focus;
    qint64 m_remaining = 0;
    bool m_running = false;
    int m_session = 1;
    FocusPreset m_preset = FocusPreset::classic;
    int m_customFocus = 30;
    int m_customBreak = 5;
    PhaseEnd m_onPhaseEnd;
    std::unique_ptr<ClockTimer> m_timer;
    QDateTime m_endsAt; // invalid while not running
};
