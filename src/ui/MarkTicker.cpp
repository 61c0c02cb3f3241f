#include "ui/MarkTicker.h"

#include <QWidget>

#include <map>

namespace {

// Keyed by clock: tests run marks on clocks of their own. An entry lives only while a mark
// uses it, so a clock that goes away leaves nothing behind.
std::map<Clock*, std::unique_ptr<MarkTicker>>& tickers()
{
    static std::map<Clock*, std::unique_ptr<MarkTicker>> map;
    return map;
}

} // namespace

MarkTicker::MarkTicker(Clock& clock) : m_clock(clock) {}

MarkTicker::~MarkTicker() = default;

MarkTicker& MarkTicker::of(Clock& clock)
{
    auto& map = tickers();
    auto it = map.find(&clock);
    if (it == map.end())
        it = map.emplace(&clock, std::unique_ptr<MarkTicker>(new MarkTicker(clock))).first;
    return *it->second;
}

bool MarkTicker::runs(Clock& clock)
{
    const auto& map = tickers();
    const auto it = map.find(&clock);
    return it != map.end() && it->second->m_timer != nullptr;
}

void MarkTicker::add(QWidget* mark)
{
    m_marks.insert(mark);
    if (!m_timer)
        m_timer = m_clock.every(kFrame, [this] { tick(); });
}

void MarkTicker::remove(QWidget* mark)
{
    m_marks.remove(mark);
    if (!m_marks.isEmpty())
        return;
    m_timer.reset();
    tickers().erase(&m_clock); // deletes this ticker
}

void MarkTicker::tick()
{
    for (QWidget* mark : std::as_const(m_marks))
        mark->update();
}
