#pragma once

#include "agents/ClaudeEvent.h"

#include <QColor>
#include <QStyledItemDelegate>

class Clock;

// One line of a session's feed in the agents tab: the icon of its kind on a raised disc, its
// text on one line, and its age.
class EventRow : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kDisc = 24;
    static constexpr double kIconSize = 11;
    static constexpr int kPadding = 4; // above and below
    static constexpr int kSpacing = 10;

    explicit EventRow(Clock& clock, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static QString symbol(ClaudeEvent::Kind kind);
    static QColor tint(ClaudeEvent::Kind kind);
    static QColor textColor(ClaudeEvent::Kind kind);
    static int height() { return kDisc + 2 * kPadding; }
    // The text as a row `width` wide shows it.
    static QString shownText(const ClaudeEvent& event, int width, const QDateTime& now);

    void paintRow(QPainter& painter, const QRect& rect, const ClaudeEvent& event, qreal devicePixelRatio) const;

private:
    Clock& m_clock;
};
