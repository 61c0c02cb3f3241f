/*
 * Filters the store's history into two lists of store positions, saved and recent, and maps them
 * to rows with a header above each section that has clips. filter() looks on from m_next without
 * changing anything, and take() then adds what it found and moves m_next. Recent matches wait in
 * m_recentFound until the end of the history is reached, because a saved clip found later would
 * have to go above them. The positions hold for the store's current list, so refresh() must follow
 * a change to it.
 */
#include "clipboard/ClipListModel.h"

#include "clipboard/ClipRow.h"
#include "clipboard/ClipboardStore.h"

ClipListModel::ClipListModel(ClipboardStore& store, QObject* parent) : QAbstractListModel(parent), m_store(store)
{
    filterAnew(kChunk);
}

void ClipListModel::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    // A clip that contains the longer query contains the shorter one: typing on only narrows
    // what the last query kept, and the filter goes on from where it was.
    const bool narrows = !m_query.isEmpty() && query.startsWith(m_query);
    m_query = query;
    m_querySignature = ClipSignature::ofQuery(query);
    if (!narrows) {
        beginResetModel();
        filterAnew(kChunk);
        endResetModel();
        return;
    }
    beginResetModel();
    const QList<Clip>& clips = m_store.clips();
    const auto keep = [&](QList<qsizetype>& positions) {
        positions.removeIf([&](qsizetype at) { return !clips.at(at).matches(m_query); });
    };
    keep(m_saved);
    keep(m_recent);
    keep(m_recentFound);
    // Tops the list up to one chunk: if 12 of 40 saved clips remain, 28 more are looked for. The
    // lower bound of 0 matters, as a negative count would mean no limit.
    if (!complete())
        take(filter(std::max<qsizetype>(0, kChunk - m_saved.size())));
    endResetModel();
}

void ClipListModel::refresh()
{
    // The positions are the old list's: filtered again from the top, as far as before.
    beginResetModel();
    // Read before filterAnew clears the lists. With 80 saved clips fetched it asks for 80 again,
    // so a scrolled list does not shrink to the first chunk.
    filterAnew(complete() ? -1 : std::max(kChunk, m_saved.size()));
    endResetModel();
}

// Emits no model signals: callers bracket it with a reset, except the constructor, when no view is
// attached yet. The query and its signature must be set beforehand.
void ClipListModel::filterAnew(qsizetype saved)
{
    m_saved.clear();
    m_recent.clear();
    m_recentFound.clear();
    m_next = 0;
    m_complete = false;
    take(filter(saved));
}

ClipListModel::Found ClipListModel::filter(qsizetype saved) const
{
    const QList<Clip>& clips = m_store.clips();
    // Made at the first search, not when the tab opens.
    const ClipSignatures* signatures = m_query.isEmpty() ? nullptr : &m_store.signatures();
    Q_ASSERT(!signatures || signatures->size() == clips.size());
    Found found;
    found.next = m_next;
    if (saved == 0)
        return found;
    // Whether to look on.
    const auto look = [&](qsizetype at) {
        // Most clips are ruled out here, without reading their text.
        if (signatures && !signatures->mayHold(at, m_querySignature))
            return true;
        const Clip& clip = clips.at(at);
        if (clip.matches(m_query))
            (clip.saved ? found.saved : found.recent).append(at);
        return saved < 0 || found.saved.size() < saved;
    };
    // Only the clips that hold the query's rarest run, when it has runs.
    if (const auto next = signatures ? signatures->runs().walk(m_querySignature, m_next, look) : std::nullopt) {
        found.next = *next;
        return found;
    }
    qsizetype at = m_next;
    // The step runs even after look() says stop: if position 57 fills the chunk, the loop ends at
    // 58 and the next call does not find that clip again.
    for (bool on = true; at < clips.size() && on; ++at)
        on = look(at);
    found.next = at;
    return found;
}

void ClipListModel::take(Found found)
{
    m_saved.append(found.saved);
    m_recentFound.append(found.recent);
    m_next = found.next;
    m_complete = m_next >= m_store.clips().size();
    if (m_complete) {
        m_recent.append(m_recentFound);
        m_recentFound.clear();
    }
}

// With 3 saved and 2 recent clips this gives 3 + 1 + 2 + 1 = 7 rows; with no saved ones, 3.
int ClipListModel::rowsFor(qsizetype saved, qsizetype recent)
{
    return int(saved + (saved > 0 ? 1 : 0) + recent + (recent > 0 ? 1 : 0));
}

bool ClipListModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !complete();
}

void ClipListModel::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent))
        filterOn(kChunk);
}

void ClipListModel::fetchAll()
{
    if (!complete())
        filterOn(-1);
}

void ClipListModel::filterOn(qsizetype saved)
{
    // Filtered before anything is announced, since beginInsertRows needs the exact range. From 40
    // saved clips (41 rows), 40 more without reaching the end insert rows 41 to 80. If nothing is
    // added, take() still records the progress.
    Found found = filter(saved);
    const bool completes = found.next >= m_store.clips().size();
    const int before = rowCount();
    const int after = rowsFor(m_saved.size() + found.saved.size(),
                              m_recent.size() + (completes ? m_recentFound.size() + found.recent.size() : 0));
    if (after > before)
        beginInsertRows(QModelIndex(), before, after - 1);
    take(std::move(found));
    if (after > before)
        endInsertRows();
}

int ClipListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return rowsFor(m_saved.size(), m_recent.size());
}

QVariant ClipListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    if (const auto section = header(index.row()))
        return label(*section).title;
    const Clip& shown = clip(position(index.row()));
    return shown.name ? *shown.name + QLatin1Char(' ') + shown.text : shown.text;
}

// The position must be below visibleCount(). The reference points into the store's list, so don't
// keep it across a change there.
const Clip& ClipListModel::clip(qsizetype position) const
{
    const qsizetype at = position < m_saved.size() ? m_saved.at(position) : m_recent.at(position - m_saved.size());
    return m_store.clips().at(at);
}

QList<Clip> ClipListModel::visibleClips() const
{
    QList<Clip> clips;
    clips.reserve(visibleCount());
    for (qsizetype i = 0; i < visibleCount(); ++i)
        clips.append(clip(i));
    return clips;
}

// Empty until the whole history has been filtered.
QList<Clip> ClipListModel::recentClips() const
{
    QList<Clip> clips;
    clips.reserve(m_recent.size());
    for (const qsizetype at : m_recent)
        clips.append(m_store.clips().at(at));
    return clips;
}

// With 3 saved clips the saved header is row 0, the clips are rows 1 to 3 and the recent header is
// row 4. A section without clips gives -1.
int ClipListModel::headerRow(Section section) const
{
    if (section == Section::saved)
        return m_saved.isEmpty() ? -1 : 0;
    if (m_recent.isEmpty())
        return -1;
    return m_saved.isEmpty() ? 0 : int(m_saved.size()) + 1;
}

std::optional<ClipListModel::Section> ClipListModel::header(int row) const
{
    if (row == headerRow(Section::saved))
        return Section::saved;
    if (row == headerRow(Section::recent))
        return Section::recent;
    return std::nullopt;
}

// With 3 saved and 2 recent clips, row 3 is position 2, row 4 is a header and row 5 is position 5
// - 1 - 1 = 3. row() is the inverse.
qsizetype ClipListModel::position(int row) const
{
    if (row < 0 || header(row))
        return -1;
    const int savedHeaders = m_saved.isEmpty() ? 0 : 1;
    if (row <= m_saved.size() && savedHeaders)
        return row - 1;
    return row - savedHeaders - 1;
}

int ClipListModel::row(qsizetype position) const
{
    if (position < 0 || position >= visibleCount())
        return -1;
    if (position < m_saved.size())
        return int(position) + 1;
    return int(position) + (m_saved.isEmpty() ? 0 : 1) + 1;
}

int ClipListModel::rowOf(const QUuid& id) const
{
    for (qsizetype i = 0; i < visibleCount(); ++i) {
        if (clip(i).id == id)
            return row(i);
    }
    return -1;
}

const SectionLabel& ClipListModel::label(Section section) const
{
    return section == Section::saved ? m_savedLabel : m_recentLabel;
}

void ClipListModel::setActions(Section section, QList<SectionLabel::Action> actions)
{
    (section == Section::saved ? m_savedLabel : m_recentLabel).actions = std::move(actions);
    // A section without clips has no row to repaint; its actions are kept until the header
    // appears.
    if (const int at = headerRow(section); at >= 0)
        Q_EMIT dataChanged(index(at), index(at));
}

int ClipListModel::contentHeight() const
{
    // Rows that are not clips are headers. The two heights must stay those that
    // ClipDelegate::sizeHint returns.
    const int headers = rowCount() - int(visibleCount());
    return headers * SectionLabel::kHeight + int(visibleCount()) * ClipRow::kHeight;
}
