/*
 * Keeps, for each bucket of run hashes, the rising serials of the clips entered there, in step
 * with the clip list. Removal only marks a serial as gone and moves its entries from the in-use
 * count to the left-behind count; a later sweep erases them. Different runs can share a bucket, so
 * a clip found here is a candidate, not yet a match.
 */
#include "clipboard/ClipRuns.h"

#include "clipboard/TakeFrom.h"

#include <functional>

void ClipRuns::reset(qsizetype count)
{
    m_holders.assign(size_t(1) << kBucketBits, {});
    m_serials.fill(0, count);
    m_entered.fill(0, count);
    m_gone.assign(size_t(count), false);
    m_nextSerial = quint32(count);
    m_inUse = 0;
    m_leftBehind = 0;
}

void ClipRuns::set(qsizetype index, const QList<quint32>& runs)
{
    // With 3 clips, index 2 gets serial 0 and index 0 gets serial 2. Indexes must come last to
    // first, since enter appends and the holders must stay in rising order.
    const quint32 serial = quint32(m_serials.size() - 1 - index);
    m_serials[index] = serial;
    m_entered[index] = quint32(enter(serial, runs));
}

void ClipRuns::prepend(const QList<quint32>& runs)
{
    const quint32 serial = m_nextSerial++;
    m_gone.push_back(false);
    m_serials.prepend(serial);
    m_entered.prepend(quint32(enter(serial, runs)));
}

qsizetype ClipRuns::enter(quint32 serial, const QList<quint32>& runs)
{
    // The newest serial of all: it goes at the end of each run's holders, once.
    qsizetype entered = 0;
    for (const quint32 run : runs) {
        std::vector<quint32>& holders = m_holders[bucket(run)];
        // Runs of one clip can repeat or share a bucket; its serial is then already the last
        // entry, so looking there is enough.
        if (holders.empty() || holders.back() != serial) {
            holders.push_back(serial);
            ++entered;
        }
    }
    m_inUse += entered;
    return entered;
}

void ClipRuns::add(qsizetype index, const QList<quint32>& runs)
{
    const quint32 serial = m_serials.at(index);
    for (const quint32 run : runs) {
        std::vector<quint32>& holders = m_holders[bucket(run)];
        // This clip need not be the newest, so its serial goes in at its sorted place; the binary
        // searches rely on that order.
        const auto place = std::lower_bound(holders.begin(), holders.end(), serial);
        if (place != holders.end() && *place == serial)
            continue;
        holders.insert(place, serial);
        ++m_entered[index];
        ++m_inUse;
    }
}

ClipRuns::Rarest ClipRuns::rarestOf(const ClipSignature::Query& query) const
{
    std::vector<const std::vector<quint32>*> all;
    all.reserve(size_t(query.runs().size()));
    for (const quint32 run : query.runs())
        all.push_back(&m_holders[bucket(run)]);
    // Ties are ordered by address, so a bucket reached by two runs lies side by side for unique to
    // drop.
    std::sort(all.begin(), all.end(),
              [](auto* a, auto* b) { return a->size() < b->size() || (a->size() == b->size() && a < b); });
    all.erase(std::unique(all.begin(), all.end()), all.end());
    Rarest rarest;
    rarest.count = std::min(all.size(), Rarest::kAsked);
    std::copy_n(all.begin(), rarest.count, rarest.holders.begin());
    return rarest;
}

qsizetype ClipRuns::positionOf(quint32 serial) const
{
    if (m_gone[serial])
        return -1;
    // Removals leave gaps, so the position has to be searched for: in {5, 3, 0}, serial 3 is at 1.
    const auto found = std::lower_bound(m_serials.cbegin(), m_serials.cend(), serial, std::greater<>());
    return found != m_serials.cend() && *found == serial ? found - m_serials.cbegin() : -1;
}

void ClipRuns::leave(qsizetype index)
{
    m_gone[m_serials.at(index)] = true;
    m_inUse -= m_entered.at(index);
    m_leftBehind += m_entered.at(index);
}

void ClipRuns::takeAt(qsizetype index, bool fromTheTop)
{
    // Must come first: it reads the serial and entry count still at this index.
    leave(index);
    takeFrom(m_serials, index, fromTheTop);
    takeFrom(m_entered, index, fromTheTop);
    sweepWhenDue();
}

void ClipRuns::keep(const QList<bool>& kept)
{
    qsizetype to = 0;
    for (qsizetype i = 0; i < m_serials.size(); ++i) {
        if (!kept.at(i)) {
            leave(i);
            continue;
        }
        m_serials[to] = m_serials.at(i);
        m_entered[to] = m_entered.at(i);
        ++to;
    }
    m_serials.resize(to);
    m_entered.resize(to);
    sweepWhenDue();
}

void ClipRuns::sweepWhenDue()
{
    // Rarely, and then in one pass: each serial left behind costs its share of one sweep.
    if (m_leftBehind <= std::max<qsizetype>(m_inUse, qsizetype(1) << 16))
        return;
    for (std::vector<quint32>& holders : m_holders)
        std::erase_if(holders, [this](quint32 serial) { return bool(m_gone[serial]); });
    m_leftBehind = 0;
}
