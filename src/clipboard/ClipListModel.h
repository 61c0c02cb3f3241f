#pragma once

#include "clipboard/Clip.h"
#include "clipboard/ClipSignature.h"
#include "clipboard/SectionLabel.h"

#include <QAbstractListModel>
#include <QList>
#include <QUuid>

#include <optional>

class ClipboardStore;

// The clipboard list as the tab shows it: the clips the search keeps, saved ones first, each
// section under its header row. Positions in the "visible list" count clips only, saved then
// recent; rows count headers too. The filter runs when the query or the history changes, never
// while painting, and only as far down the history as the rows shown need: a chunk of saved
// clips at a time, more as the list scrolls (fetchMore), and the recent section once every
// saved clip has been looked at. Clip::matches decides what the search keeps; the store's
// signatures only spare it the clips that cannot match.
class ClipListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum class Section
    {
        saved,
        recent,
    };

    explicit ClipListModel(ClipboardStore& store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    // Filters the history again (the store changed), as far as it was filtered before.
    void refresh();
    // Every clip the search keeps is in the list.
    bool complete() const { return m_complete; }
    // Filters the rest of the history: for what needs the whole visible list (pick mode).
    void fetchAll();

    qsizetype savedCount() const { return m_saved.size(); }
    qsizetype recentCount() const { return m_recent.size(); }
    qsizetype visibleCount() const { return m_saved.size() + m_recent.size(); }
    const Clip& clip(qsizetype position) const;
    QList<Clip> visibleClips() const;
    QList<Clip> recentClips() const;

    // The header a row holds, or none for a clip row.
    std::optional<Section> header(int row) const;
    // The visible-list position of a clip row; -1 for a header row.
    qsizetype position(int row) const;
    int row(qsizetype position) const;
    // The row of the clip with this id, or -1 when it is not shown.
    int rowOf(const QUuid& id) const;

    const SectionLabel& label(Section section) const;
    // New actions for a header; its row repaints.
    void setActions(Section section, QList<SectionLabel::Action> actions);

    // The height of every row together.
    int contentHeight() const;

    // Saved clips filtered in one go (the first time, and at each fetchMore).
    static constexpr qsizetype kChunk = 40;

private:
    int headerRow(Section section) const;
    // What the filter keeps further down the history, from `m_next` on.
    struct Found
    {
        QList<qsizetype> saved;
        QList<qsizetype> recent;
        qsizetype next = 0;
    };
    // Looks on until `saved` more saved clips are kept (any number when negative) or the end.
    Found filter(qsizetype saved) const;
    // Takes in what was found; rows are only ever added at the end of the list.
    void take(Found found);
    static int rowsFor(qsizetype saved, qsizetype recent);
    // From the top again, until `saved` saved clips are kept (all when negative).
    void filterAnew(qsizetype saved);
    // Further down, with the rows it adds announced.
    void filterOn(qsizetype saved);

    ClipboardStore& m_store;
    QString m_query;
    ClipSignature::Query m_querySignature;
    QList<qsizetype> m_saved; // positions in the store's list
    QList<qsizetype> m_recent;      // shown once the list is complete
    QList<qsizetype> m_recentFound; // kept until then
    qsizetype m_next = 0;           // the position in the store's list the filter goes on from
    bool m_complete = false;        // it went through the whole history
    SectionLabel m_savedLabel{QStringLiteral("Saved for later"), {}};
    SectionLabel m_recentLabel{QStringLiteral("Recent"), {}};
};
