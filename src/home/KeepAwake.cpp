/*
 * Asks the system for a power assertion, holds it while on, and ends it when the chosen time is
 * up. turnOn() only records the wanted length and sends a request; granted() receives the answer
 * later and is where the state becomes on. From then on a repeating clock timer drives check(),
 * which either ends the period or announces the new remaining time. m_wanted is the link across
 * the wait: turnOff() clears it, and an assertion granted after that is given straight back.
 */
#include "home/KeepAwake.h"

#include <QCoreApplication>
#include <QPointer>

using namespace std::chrono_literals;

const QString KeepAwake::kAssertionName = QStringLiteral("Kestrum: Keep awake");

QList<KeepAwake::Length> KeepAwake::allLengths()
{
    return {Length::thirty, Length::hour, Length::twoHours, Length::always};
}

QString KeepAwake::title(Length length)
{
    switch (length) {
    case Length::thirty:
        return QStringLiteral("30 minutes");
    case Length::hour:
        return QStringLiteral("1 hour");
    case Length::twoHours:
        return QStringLiteral("2 hours");
    case Length::always:
        break;
    }
    return QStringLiteral("Until I turn it off");
}

std::optional<std::chrono::seconds> KeepAwake::duration(Length length)
{
    switch (length) {
    case Length::thirty:
        return 1800s;
    case Length::hour:
        return 3600s;
    case Length::twoHours:
        return 7200s;
    case Length::always:
        break;
    }
    return std::nullopt;
}

KeepAwake::KeepAwake(std::shared_ptr<PowerAssertion> power, Clock& clock, QObject* parent)
    : QObject(parent), m_power(std::move(power)), m_clock(clock)
{
    // The assertion must not outlive the session's use of it, whoever forgets to turn it off.
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &KeepAwake::turnOff);
}

KeepAwake::~KeepAwake() = default;

void KeepAwake::turnOn(Length length)
{
    if (m_isOn) {
        start(length);
        return;
    }
    // Kept up to date even while a request is pending: asking for an hour and then for thirty
    // minutes starts thirty once the answer comes.
    m_wanted = length;
    if (m_asking)
        return; // one request per on-period; the answer starts the latest length
    m_asking = true;
    // The callback holds the service weakly, so a pending request doesn't keep it alive.
    std::weak_ptr<PowerAssertion> power = m_power;
    // The answer may come after this object is gone. An assertion granted then has no owner, so
    // the callback releases it itself.
    m_power->create(kAssertionName, [self = QPointer<KeepAwake>(this), power](std::optional<quint32> assertion) {
        if (self)
            self->granted(assertion);
        else if (auto held = power.lock(); held && assertion)
            held->release(*assertion);
    });
}

void KeepAwake::granted(std::optional<quint32> assertion)
{
    m_asking = false;
    if (!assertion) {
        // Stays off; only a turn-on that still stands hears about it.
        if (m_wanted)
            Q_EMIT refused();
        m_wanted.reset();
        return;
    }
    if (!m_wanted) {
        m_power->release(*assertion); // turned off while we waited
        return;
    }
    m_assertion = *assertion;
    m_isOn = true;
    start(*m_wanted);
}

// Counts from now, not from the earlier start: an hour begun at 10:00 and changed to thirty
// minutes at 10:20 ends at 10:50. The old timer is replaced, so its checks stop.
void KeepAwake::start(Length length)
{
    const auto seconds = duration(length);
    m_endsAt = seconds ? std::optional(m_clock.now().addSecs(seconds->count())) : std::nullopt;
    m_timer = m_clock.every(kCheckInterval, [this] { check(); });
    Q_EMIT changed();
}

void KeepAwake::check()
{
    // Compares against the clock instead of counting ticks, so late ticks don't lengthen the
    // period; the end is noticed at the first check after it.
    if (m_endsAt && *m_endsAt <= m_clock.now())
        turnOff();
    else
        Q_EMIT changed();
}

void KeepAwake::turnOff()
{
    // Withdraws a request still waiting for its answer. m_asking stays set, because that answer is
    // yet to come.
    m_wanted.reset();
    if (m_isOn)
        m_power->release(m_assertion);
    m_isOn = false;
    m_endsAt.reset();
    m_timer.reset();
    Q_EMIT changed();
}

QString KeepAwake::label() const
{
    if (!m_endsAt)
        return QStringLiteral("On");
    // Part minutes are dropped and a past end counts as 0: 90 s left reads "1m", 65 minutes "1h
    // 5m".
    const qint64 minutes = std::max<qint64>(m_clock.now().msecsTo(*m_endsAt) / 60000, 0);
    if (minutes < 60)
        return QStringLiteral("%1m").arg(minutes);
    return QStringLiteral("%1h %2m").arg(minutes / 60).arg(minutes % 60);
}
