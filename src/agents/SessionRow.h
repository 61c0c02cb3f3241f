#pragma once

#include "agents/ClaudeSession.h"

#include <QRect>
#include <QStyledItemDelegate>

class Clock;

// One row of the agents tab's session list: the status mark, the session's folder name and
// agent, the status line and how long ago the session was last heard from; the row the detail
// shows on a raised background, a pressed row in the row press look. The moving marks of
// working and asking sessions are the list's own orbs, laid over markerRect().
class SessionRow : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kPadding = 8;
    static constexpr int kMarker = 16;
    static constexpr int kDot = 7;
    static constexpr int kSpacing = 10;
    static constexpr int kGap = 2; // between two rows
    static constexpr double kRadius = 10;

    explicit SessionRow(Clock& clock, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The row's second line.
    static QString status(const ClaudeSession& session);
    // Whether the mark moves (an orb) rather than being a still dot.
    static bool moving(ClaudeSession::Status status);
    static int height();
    // Where the status mark sits in a row's rectangle.
    static QRect markerRect(const QRect& row);

    // Paints one row into `rect` (its gap below included).
    void paintRow(QPainter& painter, const QRect& rect, const ClaudeSession& session, bool selected,
                  bool pressed) const;

private:
    Clock& m_clock;
};
