#pragma once

#include "clipboard/Clip.h"
#include "clipboard/SectionLabel.h"

#include <QAbstractListModel>
#include <QList>
#include <QUuid>

#include <optional>

class ClipboardStore;

// The clipboard list as the tab shows it: the clips the search keeps, saved ones first, each
// section under its header row. Positions in the "visible list" count clips only, saved then
// recent; rows count headers too. The filter runs when the query or the history changes, never
// while painting.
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

    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    // Filters the history again (the store changed).
    void refresh();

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

private:
    int headerRow(Section section) const;

    ClipboardStore& m_store;
    QString m_query;
    QList<qsizetype> m_saved; // positions in the store's list
    QList<qsizetype> m_recent;
    SectionLabel m_savedLabel{QStringLiteral("Saved for later"), {}};
    SectionLabel m_recentLabel{QStringLiteral("Recent"), {}};
};
