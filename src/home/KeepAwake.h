#pragma once

#include "platform/Clock.h"
#include "platform/PowerAssertion.h"

#include <QDateTime>
#include <QList>
#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

// Keeps the display awake for a chosen length, or until turned off, by holding one power
// assertion while on. Starts off at every launch. Main thread only.
class KeepAwake : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isOn READ isOn NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)

public:
    enum class Length
    {
        thirty,
        hour,
        twoHours,
        always,
    };
    static QList<Length> allLengths();
    static QString title(Length length);
    // None for `always`: no end.
    static std::optional<std::chrono::seconds> duration(Length length);

    static constexpr auto kCheckInterval = std::chrono::seconds(15);
    static const QString kAssertionName;

    explicit KeepAwake(std::shared_ptr<PowerAssertion> power = PowerAssertion::sessionBus(),
                       Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~KeepAwake() override;

    // True once the system holds the display awake for us; a refused request leaves it false.
    bool isOn() const { return m_isOn; }
    // When the current length ends; none while off and while on without an end.
    std::optional<QDateTime> endsAt() const { return m_endsAt; }
    // The time left: "On" without an end, else "29m" or "1h 5m".
    QString label() const;

    // Turns it on, or changes the length while on (the one assertion is kept).
    void turnOn(Length length);
    // Harmless while off; also runs when the application quits.
    void turnOff();

Q_SIGNALS:
    // Every change, and every 15 seconds while on so that the remaining time is redrawn.
    void changed();
    // The system refused to keep the display awake (or did not answer): still off.
    void refused();

private:
    void granted(std::optional<quint32> assertion);
    void start(Length length);
    void check();

    std::shared_ptr<PowerAssertion> m_power;
    Clock& m_clock;
    bool m_isOn = false;
    std::optional<QDateTime> m_endsAt;
    quint32 m_assertion = 0;
    std::unique_ptr<ClockTimer> m_timer;
    // While the system is being asked: the length to start with, none once turned off again.
    bool m_asking = false;
    std::optional<Length> m_wanted;
};
